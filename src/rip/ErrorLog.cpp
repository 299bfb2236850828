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
    const QByteArray line =
        (errorLogLine(QDateTime::currentDateTime(), code, origFile) + QStringLiteral("\r\n")).toUtf8();
    const QString inProgramFolder = programFolder + QStringLiteral("/Errors.log");
    if (appendLine(inProgramFolder, line))
        return inProgramFolder;
    const QString folder = errorLogStateFolder();
    QDir().mkpath(folder);
    const QString fallback = folder + QStringLiteral("/Errors.log");
    return appendLine(fallback, line) ? fallback : QString();
}

} // namespace rip
