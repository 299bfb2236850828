#pragma once
// The whole program's cost at rest and while playing: the built program in a private X server
// (Xvfb) with Qt's software scene graph, driven through its face with xdotool, its CPU time (all
// threads, user + system) sampled from /proc while it sits in one state.

#include <QString>

#include <vector>

namespace bench {

struct ProgramCpuOptions {
    QString programFolder; // the built program and its face (build/bin)
    QString caseFilter; // only the cases whose name contains it; empty = all
    int runs = 3; // fresh starts of the program per case
    int samples = 3; // CPU samples per run
    int sampleSeconds = 15;
    // Time left between the last action and the first sample: the face's short transitions and the
    // disc's turn after the pointer last moved have ended by then.
    int settleSeconds = 12;
};

// Runs every case `runs` times and prints one line per case: min / median / max of its samples as
// a share of one core, and the resident memory at the end of the runs. False when a case could not
// be set up (no Xvfb, the program does not start, nothing plays).
bool runProgramCpuCases(const ProgramCpuOptions& options);

} // namespace bench
