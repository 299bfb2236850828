/*
 * Builds two views of one encoder start: the text to show and log, and the argument list for the
 * process. composeEncoderCommand picks program and options by key, and command() fills both views,
 * which differ in quoting and may differ in file name.
 */
#include "rip/EncoderCommand.h"

#include <QStringList>

namespace rip {
namespace {

// `separator` goes into the text alone and `outputOption` into the arguments alone, so for Ogg
// both carry "-o". OGGV with 128, a.ogg and a.part gives the text oggenc.exe -b 128 -  -o "a.ogg"
// and the arguments -b, 128, -, -o, ./a.part.
bass::EncoderCommand command(const char* program, const QStringList& beforeOutput, const QString& separator,
                             const QString& outFile, const QStringList& outputOption, const QString& writtenFile)
{
    bass::EncoderCommand result;
    result.program = program;
    const QString quote = QStringLiteral("\"");
    result.commandLine = (QString::fromLatin1(program) + QLatin1Char(' ') + beforeOutput.join(QLatin1Char(' '))
                          + separator + quote + outFile + quote)
                             .toStdString();
    for (const QString& argument : beforeOutput + outputOption)
        result.arguments.push_back(argument.toStdString());
    result.arguments.push_back(pathArgument(writtenFile.isEmpty() ? outFile : writtenFile).toStdString());
    return result;
}

} // namespace

QString pathArgument(const QString& path)
{
    // An empty path stays empty, since "./" would name the current folder.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return path;
    return QStringLiteral("./") + path;
}

bass::EncoderCommand composeEncoderCommand(const QString& toEncoder, const QString& bitrate, const QString& outFile,
                                           const QString& writtenFile)
{
    // As input name, "-" makes both encoders read the audio from standard input.
    const QString dash = QStringLiteral("-");
    if (toEncoder == QLatin1String("MP3C"))
        return command("lame.exe", {QStringLiteral("-b"), bitrate, dash}, QStringLiteral(" "), outFile, {},
                       writtenFile);
    if (toEncoder == QLatin1String("MP3V"))
        return command("lame.exe", {QStringLiteral("--abr"), bitrate, dash}, QStringLiteral(" "), outFile, {},
                       writtenFile);
    if (toEncoder == QLatin1String("OGGC"))
        return command("oggenc.exe", {QStringLiteral("--managed"), QStringLiteral("-b"), bitrate, dash},
                       QStringLiteral("  -o "), outFile, {QStringLiteral("-o")}, writtenFile);
    if (toEncoder == QLatin1String("OGGV"))
        return command("oggenc.exe", {QStringLiteral("-b"), bitrate, dash}, QStringLiteral("  -o "), outFile,
                       {QStringLiteral("-o")}, writtenFile);
    return {};
}

} // namespace rip
