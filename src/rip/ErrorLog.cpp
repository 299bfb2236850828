#include "rip/ErrorLog.h"

#include "errors/ErrorMessages.h"
#include "platform/files/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace rip {
namespace {

// Appended without following a link or waiting on a named pipe: only a regular file takes the line.
bool appendLine(const QString& path, const QByteArray& line)
{
    platform::files::Opened opened =
        platform::files::openForWriting(QFile::encodeName(path).toStdString(), platform::files::OpenMode::Append);
    return opened.file && platform::files::writeAll(opened.file.get(), line.constData(), std::size_t(line.size())) == 0
        && opened.file.close() == 0;
}

// "14:03:22 12/31/2010 " (the time, the date in the system's short form and a space).
QString timeStamp(const QDateTime& when)
{
    return when.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ')
        + QLocale::system().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ');
}

// Appends `line` and CR LF to the log in the program folder or, failing that, in the state folder.
QString appendToErrorLog(const QString& programFolder, const QString& line)
{
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    const QString inProgramFolder = programFolder + QStringLiteral("/Errors.log");
    if (appendLine(inProgramFolder, bytes))
        return inProgramFolder;
    const QString folder = errorLogStateFolder();
    QDir().mkpath(folder);
    const QString fallback = folder + QStringLiteral("/Errors.log");
    return appendLine(fallback, bytes) ? fallback : QString();
}

} // namespace

QString errorLogLine(const QDateTime& when, int code, const QString& origFile)
{
    return timeStamp(when) + errors::BassErrorText(code) + QLatin1Char(' ')
        + QString::number(code)
        // "occured" and "Velmora" (sic): the fixed line that Errors.log files and their readers rely on.
        + QStringLiteral(" occured when Velmora tried to play/convert: ") + origFile;
}

QString errorLogStateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Tamberlyn");
}

QString appendErrorLog(const QString& programFolder, int code, const QString& origFile)
{
    return appendToErrorLog(programFolder, errorLogLine(QDateTime::currentDateTime(), code, origFile));
}

QString appendErrorLogText(const QString& programFolder, const QString& text)
{
    return appendToErrorLog(programFolder, timeStamp(QDateTime::currentDateTime()) + text);
}

QString appendTagErrorLog(const QString& programFolder, const QString& file, const QString& reason)
{
    return appendErrorLogText(programFolder,
                              QStringLiteral("Tags could not be written to ") + file + QStringLiteral(": ") + reason);
}

} // namespace rip
