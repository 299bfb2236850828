/*
 * Reserves a temporary file when constructed, then either moves it over the final name or removes
 * it. temporaryPath_ carries the state: it is set only once the reservation succeeded, and both
 * commit() and discard() empty it, so the destructor touches nothing afterwards.
 */
#include "platform/media/EncoderOutputFile.h"

#include "platform/files/OutputFile.h"

#include <QFile>

#include <cerrno>

namespace platform {

EncoderOutputFile::EncoderOutputFile(const QString& finalPath)
    : finalPath_(finalPath)
{
    const std::string finalName = QFile::encodeName(finalPath).toStdString();
    const int inTheWay = files::checkReplaceable(finalName);
    // Any other error is not final here: the creation below is still tried and reports its own.
    if (inTheWay == ELOOP || inTheWay == ENXIO || inTheWay == EISDIR) {
        problem_ = Problem::InTheWay;
        return;
    }
    // Made exclusively, as the encoder would have made it (0666 less the umask); the encoder opens
    // it again by its name, so it is closed here.
    files::Temporary temporary = files::createBeside(finalName);
    if (!temporary.file) {
        systemError_ = temporary.error;
        problem_ = Problem::CannotCreate;
        return;
    }
    temporaryPath_ = QFile::decodeName(QByteArray::fromStdString(temporary.path));
}

EncoderOutputFile::~EncoderOutputFile()
{
    discard();
}

bool EncoderOutputFile::commit()
{
    // Nothing reserved, or already committed or discarded: systemError_ keeps its earlier value.
    if (temporaryPath_.isEmpty())
        return false;
    if (const int error = files::moveInto(QFile::encodeName(temporaryPath_).toStdString(),
                                          QFile::encodeName(finalPath_).toStdString())) {
        systemError_ = error;
        discard();
        return false;
    }
    temporaryPath_.clear();
    return true;
}

void EncoderOutputFile::discard()
{
    if (temporaryPath_.isEmpty())
        return;
    QFile::remove(temporaryPath_);
    temporaryPath_.clear();
}

} // namespace platform
