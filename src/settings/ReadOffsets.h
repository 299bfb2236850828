#pragma once
// The read offset corrections kept for each drive, as values of the settings key: the user's own
// correction "Read Offset: <drive>" and one found on a disc "Found Read Offset: <drive>", <drive>
// the drive's name as the AccurateRip drive list writes it ("VENDOR - MODEL", runs of spaces as
// one). Each holds a whole number of samples; a missing or empty value means none. User-interface
// thread.

#include <QString>

#include <optional>

namespace settings {

// The largest correction kept either way (samples): one second, as the audio library takes.
inline constexpr int kMaxStoredReadOffset = 44100;

QString userReadOffsetName(const QString& driveName);
QString foundReadOffsetName(const QString& driveName);
// The text stored for `samples` ("" for none).
QString readOffsetText(std::optional<int> samples);
// The correction a stored text holds; none for an empty text, one that is not a whole number or
// one beyond kMaxStoredReadOffset.
std::optional<int> readOffsetFrom(const QString& text);

struct DriveReadOffsets {
    std::optional<int> user; // set by the user
    std::optional<int> found; // found on a disc in the drive
};
DriveReadOffsets storedReadOffsets(const QString& driveName);
// Keeps a correction found on a disc for the drive; true when stored.
bool storeFoundReadOffset(const QString& driveName, int samples);

// The name of drive `drive` (the library's number) as the drive list writes it; empty when the
// drive does not report its vendor and model (a plain disc image, no such drive). May ask the
// drive (briefly).
QString driveNameOf(int drive);

} // namespace settings
