#pragma once
// The command lines of the command-line encoders, composed exactly as shown to the user and
// logged, together with the program and arguments the encoder is started with (no shell is
// involved, so nothing in the output path can add or change an argument).

#include "platform/audio/AudioTypes.h"

#include <QString>

namespace rip {

// toEncoder: "MP3C", "MP3V", "OGGC" or "OGGV"; any other key gives an empty command. The command
// line names `outFile`; the encoder is told to write `writtenFile` (empty: `outFile`), the file it
// writes before that is renamed to `outFile`. A relative name is passed as "./name", so that no
// name (a folder called "-V0", say) can read as one of the encoder's options.
bass::EncoderCommand composeEncoderCommand(const QString& toEncoder, const QString& bitrate, const QString& outFile,
                                           const QString& writtenFile = {});

// `path` as an argument that cannot start with "-": a relative path gets "./" in front. Pure.
QString pathArgument(const QString& path);

} // namespace rip
