#pragma once
// Names and numbers of a rip: the file stem of a track and the bit rate of a list item.

#include <QString>

namespace rip {

// The output folder text, "/TRACK" and the 1-based track number without leading zeros. Nothing is
// added or removed, so a folder that ends in "/" gives a doubled separator.
QString TrackFileStem(const QString& folder, int trackNumber);

// The number at the start of a bit-rate list's selected item ("320 Kbps" gives "320"); "0" when
// the list has no selection (an empty text) or the text starts with no number.
QString bitrateText(const QString& selectedItem);

// Whether the text can name a folder at all: not empty and without a NUL (the system would read
// such a name only up to the NUL, a place other than the one shown).
bool namesAFolder(const QString& folder);

// Whether the text names an existing folder (not a file) that this process may write in.
bool isWritableFolder(const QString& folder);

} // namespace rip
