#pragma once
// What the demo disc in the program folder holds, from the generator that made it: each track's PCM
// (44.1 kHz, 16-bit, stereo, little-endian) and its length.

#include <QByteArray>
#include <QString>

namespace e2e::demodisc {

inline constexpr int kTrackCount = 5;
inline constexpr double kBytesPerSecond = 176400.0;

QByteArray trackPcm(int track); // 0-based
double trackSeconds(int track);
QString trackTitle(int track); // its CD-TEXT title
QString title(); // the disc's CD-TEXT title and performer
QString performer();

// Copies the program folder's demo disc into the Virtual Drives folder of the home at `homePath`
// as the drive `name` (its .bin, a .cue naming that .bin, and `profile` as its .drive.json).
// Fails the calling test (ASSERT) when a file cannot be copied or written.
void copyAsHomeDrive(const QString& homePath, const QString& name, const QByteArray& profile);

} // namespace e2e::demodisc
