#include "rip/ErrorLog.h"

#include "errors/ErrorMessages.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace rip {
namespace {

bool appendLine(const QString& path, const QByteArray& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(line) == line.size() && file.flush();
}

// Appends `line` to Errors.log; returns the file it went to, empty when none could take it.
QString appendToErrorLog(const QString& programFolder, const QByteArray& line)
{
    const QString inProgramFolder = programFolder + QStringLiteral("/Errors.log");
    if (appendLine(inProgramFolder, line))
        return inProgramFolder;
    const QString folder = errorLogStateFolder();
    QDir().mkpath(folder);
    const QString fallback = folder + QStringLiteral("/Errors.log");
    return appendLine(fallback, line) ? fallback : QString();
}

} // namespace

QString errorLogLine(const QDateTime& when, int code, const QString& origFile)
{
    return when.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ')
        + QLocale::system().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + errors::BassErrorText(code)
        + QLatin1Char(' ')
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
    return appendToErrorLog(
        programFolder, (errorLogLine(QDateTime::currentDateTime(), code, origFile) + QStringLiteral("\r\n")).toUtf8());
}

QString appendErrorLogText(const QString& programFolder, const QString& text)
{
    const QDateTime when = QDateTime::currentDateTime();
    return appendToErrorLog(programFolder,
                            (when.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ')
                             + QLocale::system().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + text
                             + QStringLiteral("\r\n"))
                                .toUtf8());
}

} // namespace rip
