#pragma once
// Whether the encoder a rip needs is installed, asked before anything is read or written: the
// command-line encoders (lame for "iPod Default" and MP3, oggenc for OGG) are looked for as the
// pipeline starts them (the program folder first, then the PATH), FFmpeg's WMA encoder as the WMA
// extractor opens it. WAV and FLAC are written by the program itself. User-interface thread.

#include "rip/RipPlan.h"

#include <QString>
#include <optional>

namespace rip {

// An encoder a format needs, with the Debian package that brings it.
struct NeededEncoder {
    QString kind; // "MP3", "OGG", "WMA"
    QString program; // as the user knows it: "lame", "oggenc", "wmav2"
    QString package; // "lame", "vorbis-tools", "libavcodec59"
};

// The encoder `plan` needs when it is not installed; none when it is there or the format needs none.
std::optional<NeededEncoder> missingEncoder(const RipPlan& plan);
// The text of the box that names a missing encoder. Pure.
QString missingEncoderText(const NeededEncoder& encoder);
// True when `plan` can be ripped as far as its encoder goes; otherwise shows one box that names the
// missing program and its package, and answers false.
bool encoderInstalled(const RipPlan& plan);

} // namespace rip
