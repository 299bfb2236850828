#pragma once
// A FLAC file as libFLAC's decoder reads it back: the STREAMINFO fields and the decoded audio as
// interleaved little-endian PCM, for checking what the program wrote.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace testing_support {

struct FlacFile {
    QString error; // empty when the whole file decoded and its MD5 check passed
    unsigned channels = 0;
    unsigned bitsPerSample = 0;
    unsigned sampleRate = 0;
    std::uint64_t totalSamples = 0; // per channel, as STREAMINFO says
    unsigned maxBlockSize = 0;
    QByteArray md5; // STREAMINFO's 16 bytes
    QByteArray pcm; // the decoded samples, 16-bit little-endian interleaved
};

// Decodes `path` with libFLAC, MD5 checking on.
FlacFile readFlac(const QString& path);

} // namespace testing_support
