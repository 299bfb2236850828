#pragma once
// Writers of the files disc images are kept in: WAV (plain, extensible, other formats) and FLAC
// (through libFLAC), for the image tests and the image benchmark.

#include <cstdint>
#include <string>

namespace audiotest {

struct WavFormat {
    unsigned channels = 2;
    unsigned rate = 44100;
    unsigned bits = 16;
    bool extensible = false; // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format
    bool listChunk = false; // a LIST/INFO chunk before the data, as taggers write
};

// Writes `pcm` (bytes as they go into the data chunk) as a WAV file. Throws when it cannot.
void writeWav(const std::string& path, const std::string& pcm, const WavFormat& format = {});

// Encodes `pcm` (16-bit stereo little-endian, 44.1 kHz) as a FLAC file with libFLAC. Throws when it cannot.
void writeFlac(const std::string& path, const std::string& pcm);

// Writes bytes to a file. Throws when it cannot.
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace audiotest
