/*
 * Turns the raw bytes of a gnudb answer into matches or into a release. Both parsers take the same
 * path: the bytes are cut into lines, the first line gives the status code, and the lines after it
 * are collected up to the closing ".". A query then reads a match from each line, while a read
 * hands the entry's lines to the xmcd reader, which gathers the keys, decodes them and builds the
 * tracks. An answer that cannot be used becomes null with a reason, so a caller can tell a failure
 * from an empty list of matches.
 */
#include "lookup/GnudbAnswer.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace lookup {
namespace {

const QString kSeparator = QStringLiteral(" / ");

// The answer's lines without their line ends ("\r\n" or "\n").
QStringList linesOf(const QByteArray& answer)
{
    // An empty body splits into one empty line, which the loop below removes. The parsers
    // therefore see an empty list and refuse the answer before they touch lines.first().
    QString text = QString::fromUtf8(answer);
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The three-digit code of a status line; -1 when the line is none.
int statusCode(const QString& line)
{
    // The code must be followed by white space or the line's end, so "2001 x" is no status line,
    // and neither is a web page's first line.
    static const QRegularExpression status(QStringLiteral("^([1-5][0-9][0-9])(\\s|$)"));
    const QRegularExpressionMatch match = status.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The lines after the status line up to the terminating "."; null when the "." never comes.
std::optional<QStringList> listAfterStatus(const QStringList& lines)
{
    // Reaching the end without a "." means the answer was cut off. What was gathered is then
    // dropped rather than passed on as a complete list.
    QStringList list;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i) == QLatin1String("."))
            return list;
        list << lines.at(i);
    }
    return std::nullopt;
}

// "<category> <discid> <title>"
std::optional<GnudbMatch> matchFrom(const QString& text, bool exact)
{
    // "rock 8F0A1B0C Artist / Title" gives category "rock", ID "8f0a1b0c" and the rest as title.
    // The title may be empty; a missing category or an ID not of eight hexadecimal digits makes
    // the line no match.
    static const QRegularExpression form(QStringLiteral("^(\\S+)\\s+([0-9A-Fa-f]{8})\\s*(.*)$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return GnudbMatch{match.captured(1), match.captured(2).toLower(), match.captured(3).trimmed(), exact};
}

// Lets the query parser set the optional reason and return null in one statement.
std::optional<std::vector<GnudbMatch>> refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

// One pass from left to right, so an escaped backslash is used up before the letter after it is
// looked at: the three characters \\n become a backslash and an "n", not a line break. A backslash
// at the very end stays.
QString decodeEscapes(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else {
            out += c;
            continue; // not an escape: the next character stays as it is
        }
        ++i;
    }
    return out;
}

// Compares the whole name without regard to case, so an artist whose name merely begins with
// "Various" is not taken for a compilation.
bool variousArtists(const QString& artist)
{
    const QString a = artist.trimmed().toLower();
    return a == QLatin1String("various") || a == QLatin1String("various artists") || a == QLatin1String("va")
        || a == QLatin1String("v.a.") || a == QLatin1String("v/a");
}

} // namespace

std::optional<std::vector<GnudbMatch>> parseGnudbQuery(const QByteArray& answer, QString* why)
{
    const QStringList lines = linesOf(answer);
    const int code = lines.isEmpty() ? -1 : statusCode(lines.first());
    if (code < 0)
        return refuse(why, QStringLiteral("not a CDDB answer"));
    std::vector<GnudbMatch> matches;
    switch (code) {
    case 200: {
        // The match stands on the status line itself: mid(4) skips the three digits and the
        // separator. A bare "200" leaves an empty text and is refused.
        const auto match = matchFrom(lines.first().mid(4), true);
        if (!match)
            return refuse(why, QStringLiteral("not a CDDB answer"));
        matches.push_back(*match);
        return matches;
    }
    case 202: return matches;
    case 210:
    case 211: {
        const auto list = listAfterStatus(lines);
        if (!list)
            return refuse(why, QStringLiteral("the list of matches ends early"));
        // A line that is not a match is skipped and the others are kept, so a 210 or 211 answer
        // can still give an empty list.
        for (const QString& line : *list) {
            if (const auto match = matchFrom(line, code == 210))
                matches.push_back(*match);
        }
        return matches;
    }
    default: return refuse(why, QStringLiteral("gnudb error ") + lines.first().trimmed());
    }
}

std::optional<Release> parseGnudbRead(const QByteArray& answer, QString* why)
{
    const QStringList lines = linesOf(answer);
    const int code = lines.isEmpty() ? -1 : statusCode(lines.first());
    // An empty reason means that nothing has gone wrong so far; each step runs only while it is
    // empty, and past the check below `entry` is certain to hold a value.
    QString reason;
    if (code < 0)
        reason = QStringLiteral("not a CDDB answer");
    else if (code != 210)
        reason = QStringLiteral("gnudb error ") + lines.first().trimmed();
    std::optional<QStringList> entry;
    if (reason.isEmpty())
        entry = listAfterStatus(lines);
    if (reason.isEmpty() && !entry)
        reason = QStringLiteral("the entry ends early");
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return std::nullopt;
    }
    return releaseFromXmcd(*entry);
}

Release releaseFromXmcd(const QStringList& lines)
{
    QMap<QString, QString> values;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // Splits at the first "=", so a value may contain more of them. A line without "=" or with
        // nothing before it is ignored.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // The value is appended untrimmed, because a space at the point where a long text was
        // broken belongs to the text.
        values[line.left(equals).trimmed().toUpper()] += line.mid(equals + 1);
    }
    // Decoding waits until the parts are joined: an escape may be broken across two lines, with
    // the backslash ending one and its letter starting the next.
    for (QString& value : values)
        value = decodeEscapes(value);

    Release release;
    release.source = ReleaseSource::Gnudb;
    const QString discTitle = values.value(QStringLiteral("DTITLE")).trimmed();
    // The first " / " divides the text: "A / B / C" gives artist "A" and title "B / C".
    const qsizetype split = discTitle.indexOf(kSeparator);
    if (split < 0) {
        release.artist = discTitle;
        release.title = discTitle;
    } else {
        release.artist = discTitle.left(split).trimmed();
        release.title = discTitle.mid(split + kSeparator.size()).trimmed();
    }
    release.date = values.value(QStringLiteral("DYEAR")).trimmed();
    release.genre = values.value(QStringLiteral("DGENRE")).trimmed();

    // TTITLE0, TTITLE1, ...: the disc's tracks from its first.
    static const QRegularExpression trackKey(QStringLiteral("^TTITLE([0-9]{1,2})$"));
    // The count is the highest number plus one, not the number of keys: TTITLE0 and TTITLE2 alone
    // give three tracks, the middle one untitled, so later titles keep their places. The map is
    // sorted as text, with TTITLE10 before TTITLE2, so its last key would not do.
    int tracks = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QRegularExpressionMatch match = trackKey.match(it.key());
        if (match.hasMatch())
            tracks = std::max(tracks, match.captured(1).toInt() + 1);
    }
    const bool various = variousArtists(release.artist);
    for (int i = 0; i < tracks; ++i) {
        ReleaseTrack track;
        const QString title = values.value(QStringLiteral("TTITLE%1").arg(i)).trimmed();
        // The artist is split off only on a various-artists disc; elsewhere " / " is taken as part
        // of the title.
        const qsizetype at = various ? title.indexOf(kSeparator) : -1;
        if (at > 0) {
            track.artist = title.left(at).trimmed();
            track.title = title.mid(at + kSeparator.size()).trimmed();
        } else {
            track.artist = release.artist;
            track.title = title;
        }
        release.tracks.push_back(track);
    }
    release.trackCount = tracks;
    return release;
}

} // namespace lookup
