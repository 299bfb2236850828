#pragma once
// The command lines of the command-line encoders, composed exactly as shown to the user and
// logged, together with the program and arguments the encoder is started with (no shell is
// involved, so nothing in the output path can add or change an argument).

#include "platform/audio/AudioTypes.h"

#include <QString>

namespace rip {

// toEncoder: "MP3C", "MP3V", "OGGC" or "OGGV"; any other key gives an empty command.
bass::EncoderCommand composeEncoderCommand(const QString& toEncoder, const QString& bitrate, const QString& outFile);

} // namespace rip
