/*
 * Formats durations and sizes and parses CD-TEXT blocks into Qt strings. Both block readers step
 * from one NUL-terminated entry to the next until they meet an empty one. readDiscText keeps only
 * the disc's own texts and stops at the first malformed entry, while readTrackTexts skips such
 * entries and sorts the rest by index.
 */
#include "cd/DiscText.h"

#include "shared/GroupedNumber.h"

#include <algorithm>
#include <cstring>

namespace cd {

QString AnsiPtrToString(const char* text)
{
    if (!text)
        return {};
    // The bytes are decoded as UTF-8 into a new string, so the result does not depend on the
    // library's buffer staying alive.
    return QString::fromUtf8(text, qsizetype(std::strlen(text)));
}

QString Seconds2HMS(int lngSeconds)
{
    // For 3725 seconds, h is 1 and 125 remain, so m is 2 and s is 5, giving "01:02:05".
    int t = lngSeconds;
    const int h = t / 3600;
    t -= 3600 * h;
    const int m = t / 60;
    const int s = t - 60 * m;
    const auto twoDigits = [](int value) { return (QStringLiteral("00") + QString::number(value)).right(2); };
    if (h > 0)
        return twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(s);
    return twoDigits(m) + QLatin1Char(':') + twoDigits(s);
}

QString kbpsText(unsigned value)
{
    const QString digits = value == 0 ? QString() : shared::groupedNumber(value);
    return digits + QStringLiteral(" Kbps");
}

namespace {

// Reads the index of "NAMEn=text" (the digits between the name and "=") and stores the text of
// index 0 in `target`. Returns the error when the entry is malformed.
std::optional<DiscTextError> readEntry(const QString& entry, int nameLength, int trackCount, QString& target)
{
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0)
        return DiscTextError{5, QStringLiteral("Invalid procedure call or argument")};
    // In "TITLE3=Abc" the name length is 5 and "=" is at 6, so the index text is "3". "TITLE=Abc"
    // leaves it empty, which fails as a type mismatch.
    const QString indexText = entry.mid(nameLength, equals - nameLength);
    bool isNumber = false;
    const int index = indexText.trimmed().toInt(&isNumber);
    if (!isNumber)
        return DiscTextError{13, QStringLiteral("Type mismatch")};
    if (index < 0 || index > trackCount)
        return DiscTextError{9, QStringLiteral("Subscript out of range")};
    // Track entries are checked like the disc's but their text is dropped. A repeated index 0
    // replaces the earlier text.
    if (index == 0)
        target = entry.mid(equals + 1);
    return std::nullopt;
}

} // namespace

DiscTextResult readDiscText(const char* block, int trackCount)
{
    DiscTextResult result;
    const char* cursor = block;
    while (cursor && *cursor) {
        const QString entry = AnsiPtrToString(cursor);
        std::optional<DiscTextError> error;
        if (entry.left(5).toUpper() == QLatin1String("TITLE"))
            error = readEntry(entry, 5, trackCount, result.titles.title);
        else if (entry.left(9).toUpper() == QLatin1String("PERFORMER"))
            error = readEntry(entry, 9, trackCount, result.titles.performer);
        if (error) {
            // Titles read before the bad entry stay in the result beside the error.
            result.error = error;
            return result;
        }
        // The extra 1 steps over the terminating NUL. The block must end with an empty string, or
        // the walk would run past it.
        cursor += std::strlen(cursor) + 1;
    }
    return result;
}

TrackTexts readTrackTexts(const char* block, int trackCount)
{
    TrackTexts texts;
    // A negative count gives no tracks, and the range test below then rejects every index, even 0.
    texts.tracks.resize(std::size_t(std::max(trackCount, 0)));
    for (const char* cursor = block; cursor && *cursor; cursor += std::strlen(cursor) + 1) {
        const QString entry = AnsiPtrToString(cursor);
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = entry.left(equals);
        const bool isTitle = name.left(5).toUpper() == QLatin1String("TITLE");
        const bool isPerformer = name.left(9).toUpper() == QLatin1String("PERFORMER");
        if (!isTitle && !isPerformer)
            continue;
        bool isNumber = false;
        const int index = name.mid(isTitle ? 5 : 9).trimmed().toInt(&isNumber);
        if (!isNumber || index < 0 || index > trackCount)
            continue;
        // Index 1 lands in tracks[0]. The range test above keeps index - 1 inside the vector.
        DiscTitles& target = index == 0 ? texts.disc : texts.tracks[std::size_t(index - 1)];
        (isTitle ? target.title : target.performer) = entry.mid(equals + 1);
    }
    return texts;
}

} // namespace cd
