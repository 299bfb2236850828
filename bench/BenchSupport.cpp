/*
 * Measures work in a forked child, so that its time and memory are counted apart from the
 * caller's. Both launchers note the start time, fork and pass the pid to waitFor, which reaps the
 * child and turns the kernel's usage record into a ChildResult. The ripping routine is ordinary
 * work for such a child: its return code becomes the exit status.
 */
#include "BenchSupport.h"

#include "platform/audio/SystemAudioLibrary.h"

#include <fstream>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

ChildResult waitFor(pid_t pid, std::chrono::steady_clock::time_point start)
{
    ChildResult result;
    int status = 0;
    rusage usage{};
    // wait4 returns the usage of this one child, so earlier children do not add to the figures. If
    // it fails, the result keeps its exit status of -1.
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit code and is reported as -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.peakResidentKb = usage.ru_maxrss;
    return result;
}

} // namespace

ChildResult runInChild(const std::function<int()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // _exit skips the exit handlers and stdio flushing, so output the parent had buffered before
    // the fork is not printed twice.
    if (pid == 0)
        _exit(work());
    return waitFor(pid, start);
}

ChildResult runProgram(const std::string& folder, const std::vector<std::string>& argv)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        // The peer's progress and notes would interleave with the report.
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execvp needs the closing null pointer, and it returns only when it fails; the child then
        // exits with 127, as a shell does for a command not found.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return waitFor(pid, start);
}

int ripAllTracksToWav(const std::string& imageFolder, const std::string& outputFolder)
{
    auto library = bass::createSystemAudioLibrary(imageFolder, {imageFolder}, false);
    const int tracks = library->cdGetTracks(0);
    if (tracks <= 0)
        return 1;
    std::string buffer(20000, '\0');
    for (int t = 0; t < tracks; ++t) {
        const bass::HSTREAM stream = library->cdStreamCreate(0, bass::DWORD(t), bass::kStreamDecodeAutoFree);
        if (!stream)
            return 2;
        std::ofstream out(outputFolder + "/TRACK" + std::to_string(t + 1) + ".WAV", std::ios::binary);
        // These 44 zero bytes only hold the header's place; the audio starts at offset 44.
        char header[44] = {};
        out.write(header, 44);
        while (library->channelIsActive(stream)) {
            const int n = library->channelGetData(stream, buffer.data(), 20000);
            if (n <= 0)
                return 3;
            out.write(buffer.data(), n);
        }
        library->channelStop(stream);
    }
    return 0;
}

} // namespace bench
