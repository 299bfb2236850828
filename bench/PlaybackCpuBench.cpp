// CPU cost of playback and of sitting idle, as a share of one core.
//
// "library": a 20-second track played by the audio library alone through ALSA (the file plugin
// writing to /dev/null, so no sound card is needed), paced in real time by the library; the
// process's CPU time over the playing time.
// "program": the whole program at rest and while playing, in a private Xvfb with the software
// scene graph (see ProgramCpu.h).
//
// Usage: tamberlyn-playback-cpu-bench [library|program|all] [runs] [case filter] [program folder]
// (the program folder defaults to the build's; another build's folder compares the two).

#include "ProgramCpu.h"
#include "discgen/DiscImage.h"
#include "discgen/Synth.h"
#include "platform/audio/SystemAudioLibrary.h"

#include <QCoreApplication>
#include <alsa/asoundlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int playWithTheLibrary()
{
    using namespace bass;
    char pattern[] = "/tmp/tamberlyn-playbench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path root = pattern;
    std::ofstream(root / ".asoundrc")
        << "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" format \"raw\" }\n";
    setenv("HOME", root.c_str(), 1);

    discgen::DiscContent disc;
    discgen::Piece piece = discgen::demoPieces().at(3);
    piece.repeats = 8;
    disc.tracks.push_back({true, discgen::renderPiece(piece), {}, {}});
    discgen::writeCueImage(root, "play", disc);
    const double seconds = double(disc.tracks[0].sectors.size()) / 176400.0;

    auto library = createSystemAudioLibrary(root, {root.string()}, false);
    if (!library->init(1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "no output: %d\n", library->errorGetCode());
        return 1;
    }
    const HSTREAM stream = library->cdStreamCreate(0, 0, kStreamPlayAutoFreeReplace);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    library->channelSetSync(
        stream, kSyncEnd, 0,
        [&](HSYNC, DWORD, DWORD, DWORD) {
            std::lock_guard lock(mutex);
            done = true;
            ended.notify_all();
        },
        0);
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    library->streamPlay(stream, 1, 0);
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [&] { return done; });
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    library->free();
    std::printf("Playback of %.1f s of audio took %.2f s (real-time pacing), CPU %.3f s = %.2f %% of one core\n",
                seconds, wall, cpu, 100.0 * cpu / wall);
    std::filesystem::remove_all(root);
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString what = arguments.value(1, QStringLiteral("all"));
    int status = 0;
    if (what == QLatin1String("library") || what == QLatin1String("all"))
        status = playWithTheLibrary();
    if (what == QLatin1String("program") || what == QLatin1String("all")) {
        bench::ProgramCpuOptions options;
        options.programFolder = arguments.value(4, QStringLiteral(TAMBERLYN_PROGRAM_DIR));
        options.runs = arguments.value(2, QStringLiteral("3")).toInt();
        options.caseFilter = arguments.value(3);
        if (!bench::runProgramCpuCases(options))
            status = 1;
    }
    return status;
}
