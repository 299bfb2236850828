#pragma once
// Texts of the disc: the library's 8-bit texts, the clock text of durations and positions, the
// capability labels, and the CD-TEXT block reader.

#include <QString>
#include <optional>
#include <vector>

namespace cd {

// Copies a NUL-terminated text handed out by the audio library; null gives an empty text.
QString AnsiPtrToString(const char* text);

// Whole seconds as "mm:ss", or "hh:mm:ss" from one hour on (each part the last two digits).
QString Seconds2HMS(int lngSeconds);

// A speed or size in KB/s or KB with digit grouping and " Kbps"; 0 gives " Kbps" alone.
QString kbpsText(unsigned value);

// What the CD-TEXT block says of the disc as a whole.
struct DiscTitles {
    QString title;
    QString performer;
};

// Why a block could not be read: a run-time error number and its description.
struct DiscTextError {
    int number;
    QString description;
};

// Walks the CD-TEXT block (NUL-terminated strings "NAMEn=text" up to an empty one). Only TITLE and
// PERFORMER (any case) are read; their index must be a whole number from 0 to `trackCount`, and
// index 0 gives the disc's title and performer. A malformed TITLE or PERFORMER entry is an error.
struct DiscTextResult {
    DiscTitles titles;
    std::optional<DiscTextError> error;
};
DiscTextResult readDiscText(const char* block, int trackCount);

// Every TITLE and PERFORMER of the block: the disc's (index 0) and each track's. Entries that are
// malformed or whose index is outside 0 to `trackCount` are passed over; a missing text is empty.
struct TrackTexts {
    DiscTitles disc;
    std::vector<DiscTitles> tracks; // `trackCount` entries; tracks[n - 1] holds TITLEn and PERFORMERn
};
TrackTexts readTrackTexts(const char* block, int trackCount);

} // namespace cd
