#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// A command-line encoder running as a child process, fed on its standard input. It is started
// without a shell from a program and an argument list, so nothing inside an argument (a folder name
// with quotes or blanks) can add an argument. Its output and messages are discarded.

#include "platform/audio/AudioTypes.h"

#include <chrono>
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
    static std::unique_ptr<EncoderProcess> start(const std::string& executable,
                                                 const std::vector<std::string>& arguments);
    ~EncoderProcess();
    EncoderProcess(const EncoderProcess&) = delete;
    EncoderProcess& operator=(const EncoderProcess&) = delete;

    // Sends bytes to the encoder's input. Never blocks for long: while the encoder does not take
    // them it waits in 20 ms steps, calling `waitHook` (when set) between them; an encoder that takes
    // nothing for stallLimit() is ended (see end). Time spent inside the hook (a message box of the
    // program held open) is not counted: it is not the encoder's stall. False once the encoder no
    // longer reads.
    bool feed(const void* data, std::size_t bytes, const WaitHook& waitHook = {});
    // Closes the input and waits for the encoder, calling `waitHook` (when set) every 20 ms. An
    // encoder still running after stallLimit() (hook time not counted) is ended (see end). True when
    // it ended by itself with exit status 0 and took every byte it was sent.
    bool finish(const WaitHook& waitHook = {});
    // Ends the encoder now: its input is closed and it has finishGrace() to complete its file from
    // what it was sent; only then is it sent SIGTERM, and SIGKILL kTermGrace (1 s) later. Blocks at
    // most about 3.5 s (calling `waitHook` meanwhile; hook time not counted). The encoder counts as
    // failed. A no-op once the encoder has exited.
    void end(const WaitHook& waitHook = {});

    // How long an encoder may take no input, or take to finish once its input is closed, before it is
    // ended. 60 s unless changed (tests shorten it). Process-wide.
    static std::chrono::milliseconds stallLimit();
    static void setStallLimit(std::chrono::milliseconds limit);
    // How long an encoder that is ended may take to complete its file before it is signalled: 2.5 s.
    static std::chrono::milliseconds finishGrace();

private:
    EncoderProcess() = default;
    void closeInput();
    // Waits until the child has exited or it has waited `limit` in all, not counting the time spent
    // in `waitHook`; true when it has exited (and was reaped).
    bool waitForExit(std::chrono::milliseconds limit, const WaitHook& waitHook);
    pid_t pid_ = -1;
    int input_ = -1;
    int status_ = 0;
    bool exited_ = false;
    bool broken_ = false;
    bool finished_ = false;
    bool succeeded_ = false;
};

} // namespace bass
