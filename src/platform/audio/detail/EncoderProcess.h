#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// A command-line encoder running as a child process, fed on its standard input. It is started
// without a shell from a program and an argument list, so nothing inside an argument (a folder name
// with quotes or blanks) can add an argument. Its output and messages are discarded.

#include "platform/audio/AudioTypes.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bass {

// Where `program` is run from: "X.exe" is looked for as X.exe in `programFolder`, then as X on the
// PATH; other names in `programFolder`, then on the PATH. Empty when it is nowhere.
std::string resolveEncoderProgram(const std::string& program, const std::string& programFolder);

class EncoderProcess {
public:
    // Starts `executable` with `arguments` (argv[1..]); null when it cannot be started.
    static std::unique_ptr<EncoderProcess> start(const std::string& executable, const std::vector<std::string>& arguments);
    ~EncoderProcess();
    EncoderProcess(const EncoderProcess&) = delete;
    EncoderProcess& operator=(const EncoderProcess&) = delete;

    // Sends bytes to the encoder's input. False once the encoder no longer reads.
    bool feed(const void* data, std::size_t bytes);
    // Closes the input and waits for the encoder. True when it ended with exit status 0 and took
    // every byte it was sent.
    bool finish();

private:
    EncoderProcess() = default;
    pid_t pid_ = -1;
    int input_ = -1;
    bool broken_ = false;
    bool finished_ = false;
    bool succeeded_ = false;
};

} // namespace bass
