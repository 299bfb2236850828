#include "platform/audio/detail/EncoderProcess.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bass {
namespace {

bool isExecutableFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// Owns the file actions of posix_spawn.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

std::atomic<long long> stallLimitMs{60000};
constexpr auto kStep = std::chrono::milliseconds(20);
constexpr auto kFinishGrace = std::chrono::milliseconds(2500);
constexpr auto kTermGrace = std::chrono::seconds(1);
using Clock = std::chrono::steady_clock;

} // namespace

std::chrono::milliseconds EncoderProcess::stallLimit()
{
    return std::chrono::milliseconds(stallLimitMs.load());
}

void EncoderProcess::setStallLimit(std::chrono::milliseconds limit)
{
    stallLimitMs.store(limit.count());
}

std::chrono::milliseconds EncoderProcess::finishGrace()
{
    return kFinishGrace;
}

std::string resolveEncoderProgram(const std::string& program, const std::string& programFolder)
{
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos)
        return isExecutableFile(program) ? program : std::string();
    const std::string local = programFolder + "/" + program;
    if (!programFolder.empty() && isExecutableFile(local))
        return local;
    std::string bare = program;
    if (bare.size() > 4) {
        std::string suffix = bare.substr(bare.size() - 4);
        for (char& c : suffix)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (suffix == ".exe")
            bare.resize(bare.size() - 4);
    }
    return findOnPath(bare);
}

std::unique_ptr<EncoderProcess> EncoderProcess::start(const std::string& executable,
                                                      const std::vector<std::string>& arguments)
{
    if (executable.empty())
        return nullptr;
    int sockets[2];
    // A socket rather than a pipe: writes use MSG_NOSIGNAL, so an encoder that quits cannot kill us
    // with SIGPIPE.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return nullptr;
    ::shutdown(sockets[1], SHUT_WR);
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int result = posix_spawn(&pid, executable.c_str(), actions.get(), nullptr, argv.data(), environ);
    ::close(sockets[1]);
    if (result != 0) {
        ::close(sockets[0]);
        return nullptr;
    }
    std::unique_ptr<EncoderProcess> process(new EncoderProcess);
    process->pid_ = pid;
    process->input_ = sockets[0];
    return process;
}

EncoderProcess::~EncoderProcess()
{
    finish();
}

void EncoderProcess::closeInput()
{
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

bool EncoderProcess::waitForExit(std::chrono::milliseconds limit, const WaitHook& waitHook)
{
    Clock::duration waited{};
    for (;;) {
        if (exited_)
            return true;
        const pid_t reaped = ::waitpid(pid_, &status_, WNOHANG);
        if (reaped == pid_ || (reaped < 0 && errno == ECHILD)) {
            exited_ = true;
            return true;
        }
        if (waited >= limit)
            return false;
        const auto before = Clock::now();
        ::poll(nullptr, 0, int(kStep.count()));
        waited += Clock::now() - before;
        if (waitHook)
            waitHook(); // may end this encoder from inside (exited_ then holds)
    }
}

void EncoderProcess::end(const WaitHook& waitHook)
{
    if (exited_)
        return; // finished, or already ended
    finished_ = true;
    succeeded_ = false;
    broken_ = true;
    closeInput();
    // First the time to complete the file from what it was sent, as at the end of a track.
    if (waitForExit(kFinishGrace, waitHook))
        return;
    ::kill(pid_, SIGTERM);
    if (waitForExit(kTermGrace, waitHook))
        return;
    ::kill(pid_, SIGKILL);
    while (!exited_) {
        const pid_t waited = ::waitpid(pid_, &status_, 0); // SIGKILL cannot be ignored: short
        if (waited == pid_ || (waited < 0 && errno != EINTR))
            exited_ = true;
    }
}

bool EncoderProcess::feed(const void* data, std::size_t bytes, const WaitHook& waitHook)
{
    const auto* p = static_cast<const char*>(data);
    Clock::duration stalled{}; // waiting for room since the last byte was taken, hook time left out
    while (bytes > 0 && !broken_ && input_ >= 0) {
        const ssize_t n = ::send(input_, p, bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                broken_ = true;
                break;
            }
            // The encoder is not reading: wait a step for room, keeping the caller's windows alive.
            pollfd writable{input_, POLLOUT, 0};
            const auto before = Clock::now();
            const int ready = ::poll(&writable, 1, int(kStep.count()));
            stalled += Clock::now() - before;
            if (ready > 0)
                continue;
            if (waitHook)
                waitHook();
            if (finished_)
                break; // ended from inside the hook
            if (stalled >= stallLimit()) {
                end(waitHook);
                break;
            }
            continue;
        }
        p += n;
        bytes -= std::size_t(n);
        stalled = {};
    }
    return !broken_ && input_ >= 0;
}

bool EncoderProcess::finish(const WaitHook& waitHook)
{
    if (finished_)
        return succeeded_;
    closeInput();
    if (!waitForExit(stallLimit(), waitHook)) {
        end(waitHook);
        return false;
    }
    finished_ = true;
    succeeded_ = WIFEXITED(status_) && WEXITSTATUS(status_) == 0 && !broken_;
    return succeeded_;
}

} // namespace bass
