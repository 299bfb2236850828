#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Texts from disc images come in UTF-8 or in Latin-1; inside the library they are UTF-8.

#include <string>
#include <string_view>

namespace bass::cd {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view text);

// Each byte of `text` as the Latin-1 character of that code, written in UTF-8.
std::string latin1ToUtf8(std::string_view text);

// `text` itself when it is valid UTF-8, otherwise its bytes read as Latin-1.
std::string toUtf8(std::string_view text);

} // namespace bass::cd
