#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Splits a command line into arguments the way Windows programs split theirs: blanks separate
// arguments, double quotes group, 2n backslashes before a quote give n backslashes and a grouping
// quote, 2n+1 give n backslashes and a literal quote, and "" inside quotes is a literal quote.
// The program name (first argument) ends at the first blank outside quotes, without escapes.

#include <string>
#include <vector>

namespace bass {

std::vector<std::string> splitWindowsCommandLine(const std::string& commandLine);

} // namespace bass
