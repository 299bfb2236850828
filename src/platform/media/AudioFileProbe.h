#pragma once
// Decoding an encoded audio file with FFmpeg (libavformat, libavcodec) from its first byte to its
// last, to learn whether it holds audio that plays and how long it is. The container is found from
// the file's contents, not its name.

#include <QString>

#include <cstdint>

namespace platform {

struct DecodedAudio {
    bool opened = false; // a container with an audio stream whose decoder opened
    bool clean = false; // opened, and every packet of that stream was read and decoded without an error
    std::int64_t frames = 0; // samples per channel decoded
    int sampleRate = 0; // Hz; 0 when not opened

    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

// Decodes the first audio stream of the file at `path` to its end. Blocks while it decodes (a
// five-minute MP3 takes about a tenth of a second); any thread, no shared state.
DecodedAudio decodeAudioFile(const QString& path);

} // namespace platform
