#include "platform/media/EncoderOutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString randomLetters(int count)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return text;
}

} // namespace

EncoderOutputFile::EncoderOutputFile(const QString& finalPath)
    : finalPath_(finalPath)
{
    const QByteArray finalName = QFile::encodeName(finalPath);
    struct stat status { };
    if (::lstat(finalName.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        problem_ = Problem::InTheWay;
        return;
    }
    // The folder as written (relative names stay relative to the current folder).
    const QFileInfo info(finalPath);
    const QString folder = finalPath.left(finalPath.size() - info.fileName().size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            folder + info.fileName() + QLatin1Char('.') + randomLetters(6) + QStringLiteral(".part");
        // Permissions as the encoder would have made the file (0666 less the umask).
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temporaryPath_ = candidate;
            return;
        }
        if (errno != EEXIST) {
            systemError_ = errno;
            break;
        }
    }
    if (systemError_ == 0)
        systemError_ = EEXIST;
    problem_ = Problem::CannotCreate;
}

EncoderOutputFile::~EncoderOutputFile()
{
    discard();
}

bool EncoderOutputFile::commit()
{
    if (temporaryPath_.isEmpty())
        return false;
    if (::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(finalPath_).constData()) != 0) {
        systemError_ = errno;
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
    ::unlink(QFile::encodeName(temporaryPath_).constData());
    temporaryPath_.clear();
}

} // namespace platform
