#pragma once
// A tag writer for tests: records every file it is asked to tag and the tags, and fails as the
// real one does for a file that is not there, or for every file when told to.

#include "platform/tags/TagWriter.h"

#include <QFileInfo>
#include <vector>

namespace fakes {

class RecordingTagWriter final : public platform::TagWriter {
public:
    RecordingTagWriter()
        : previous_(platform::installTagWriter(this))
    {
    }
    ~RecordingTagWriter() override { platform::installTagWriter(previous_); }
    RecordingTagWriter(const RecordingTagWriter&) = delete;
    RecordingTagWriter& operator=(const RecordingTagWriter&) = delete;

    struct Call {
        QString path;
        platform::FileTags tags;
    };
    std::vector<Call> calls;
    std::optional<QString> failure; // every write fails with this reason

    std::optional<QString> writeTags(const QString& path, const platform::FileTags& tags) override
    {
        calls.push_back({path, tags});
        const QFileInfo info(path);
        if (!info.exists())
            return QStringLiteral("the file does not exist");
        if (!info.isFile())
            return QStringLiteral("it is not a file");
        return failure;
    }

private:
    platform::TagWriter* previous_;
};

} // namespace fakes
