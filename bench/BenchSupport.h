#pragma once
// Helpers of the audio benchmarks: running a piece of work in a child process and measuring its
// wall time, CPU time and peak resident memory.

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct ChildResult {
    int exitStatus = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0; // user + system of the child
    long peakResidentKb = 0;
};

// Runs `work` in a forked child (its return value is the exit status).
ChildResult runInChild(const std::function<int()>& work);
// Runs a program with arguments in `folder` as a child process.
ChildResult runProgram(const std::string& folder, const std::vector<std::string>& argv);

// Rips every track of the first image in `imageFolder` with the audio library as the ripping
// window's WAV writer reads (a 44-byte header, then 20,000-byte chunks) into `outputFolder`.
// 0 on success.
int ripAllTracksToWav(const std::string& imageFolder, const std::string& outputFolder);

} // namespace bench
