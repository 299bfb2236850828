#pragma once
// Reads back an encoded file with FFmpeg: its duration, its audio stream's bit rate and its tags.

#include <map>
#include <string>

namespace audiotest {

struct MediaInfo {
    bool opened = false;
    double duration = 0; // seconds
    long long streamBitrate = 0; // bit/s, as the file declares it
    long long fileBitrate = 0; // bit/s over the whole file
    std::string codec;
    std::map<std::string, std::string> tags;
    double decodedSeconds = 0; // samples actually decoded / sample rate
    int decodeErrors = 0; // packets the decoder refused and frames it marked damaged or could not give
};

MediaInfo probeMedia(const std::string& path);

} // namespace audiotest
