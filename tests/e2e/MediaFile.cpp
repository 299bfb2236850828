/*
 * Runs FFmpeg's tools three times over one file: for the codec and bit rate, for the tags, and for
 * a full decode that gives the length. Each run fills its own fields and does not depend on the
 * others. A failed probe or decode leaves the defaults, which is how a caller recognises it.
 */
#include "MediaFile.h"

#include "Tools.h"

#include <QProcessEnvironment>

namespace e2e {

MediaFile inspectMedia(const QString& path)
{
    MediaFile media;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const ToolResult probe =
        runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name,bit_rate"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path},
                environment);
    if (probe.finished && probe.exitCode == 0) {
        // The offsets 11 and 9 are the lengths of "codec_name=" and "bit_rate=". A rate given as
        // "N/A" does not parse and becomes 0.
        for (const QByteArray& line : probe.out.split('\n')) {
            if (line.startsWith("codec_name="))
                media.codec = QString::fromLatin1(line.mid(11).trimmed());
            else if (line.startsWith("bit_rate="))
                media.bitRate = line.mid(9).trimmed().toLongLong();
        }
    }
    const ToolResult tags = runTool(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                     QStringLiteral("format_tags:stream_tags"), QStringLiteral("-of"),
                                     QStringLiteral("default=noprint_wrappers=1"), path},
                                    environment);
    for (const QByteArray& line : tags.out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // "TAG:TITLE=Song" has its first equals sign at 9, so the key is the 5 characters from 4,
        // "title", and the value "Song". Later equals signs stay in the value; a repeated key
        // keeps the last value.
        if (text.startsWith(QLatin1String("TAG:")) && equals > 4)
            media.tags.insert(text.mid(4, equals - 4).toLower(), text.mid(equals + 1));
    }
    // Decoded to 16-bit stereo at 44.1 kHz, the byte count gives the length.
    const ToolResult decode =
        runTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                 QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2"),
                 QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-")},
                environment);
    // Any error text rejects the decode, even with exit code 0. One second is 44100 * 2 channels *
    // 2 bytes = 176400 bytes, so 352800 bytes give 2.0.
    if (decode.finished && decode.exitCode == 0 && decode.err.trimmed().isEmpty())
        media.decodedSeconds = double(decode.out.size()) / 176400.0;
    return media;
}

} // namespace e2e
