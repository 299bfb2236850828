#pragma once
// EncoderOutputFile: the file a command-line encoder writes for one track. The final name is only
// looked at (lstat: a link is not followed) and replaced at the end; the encoder writes a new file
// under a temporary name in the same folder, created here without following links and without
// blocking (O_CREAT | O_EXCL: nothing that was there is opened), which is renamed over the final
// name once the file is accepted. A rename replaces a symbolic link, never what it points to.
// Until then, or when it is dropped, the temporary file is removed: no part of a failed track stays.
// User-interface thread; every call is a short file-system operation.

#include <QString>

namespace platform {

class EncoderOutputFile {
public:
    enum class Problem {
        None,
        InTheWay, // something that is not a regular file (a link, a FIFO, a folder) has the final name
        CannotCreate, // the temporary file could not be made (see systemError)
    };

    // Reserves a temporary file beside `finalPath`: "<final name>.<six letters>.part".
    explicit EncoderOutputFile(const QString& finalPath);
    ~EncoderOutputFile(); // removes the temporary file unless it was committed
    EncoderOutputFile(const EncoderOutputFile&) = delete;
    EncoderOutputFile& operator=(const EncoderOutputFile&) = delete;

    Problem problem() const { return problem_; }
    int systemError() const { return systemError_; } // errno of the failed operation, 0 when none
    // The file the encoder is to write; empty when none was reserved.
    const QString& temporaryPath() const { return temporaryPath_; }
    const QString& finalPath() const { return finalPath_; }

    // Renames the temporary file over the final name. False (with systemError set, the temporary
    // file removed) when it cannot be.
    bool commit();
    // Removes the temporary file now.
    void discard();

private:
    QString finalPath_;
    QString temporaryPath_;
    Problem problem_ = Problem::None;
    int systemError_ = 0;
};

} // namespace platform
