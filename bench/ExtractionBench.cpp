// Secure extraction speed and memory: a 74-minute BIN/CUE image ripped to WAV files through the
// library's decoding streams (libcdio-paranoia, full correction) and, side by side, by
// `cd-paranoia -B -d image.cue`. Also rips the same length split into 2 and into 20 tracks to
// show that peak memory does not depend on track length.
//
// Usage: tamberlyn-extraction-bench [minutes] (default 74)

#include "BenchSupport.h"
#include "discgen/DiscImage.h"
#include "platform/audio/SystemAudioLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace bass;

void writeImage(const std::string& folder, std::size_t minutes, std::size_t trackCount)
{
    // CD audio has 75 sectors a second, so 74 minutes are 333,000 sectors.
    const std::size_t total = minutes * 60 * 75;
    discgen::DiscContent disc;
    for (std::size_t t = 0; t < trackCount; ++t) {
        // The first track takes the remainder, so the lengths add up to the total. Ten tracks of a
        // 74-minute disc get 33,300 sectors each with nothing left over.
        const std::size_t sectors = total / trackCount + (t == 0 ? total % trackCount : 0);
        disc.tracks.push_back({true, discgen::noiseSectors(sectors, std::uint32_t(t + 1)), {}, {}});
    }
    discgen::writeCueImage(folder, "bench", disc);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t minutes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 74;
    const double audioSeconds = double(minutes) * 60.0;
    char pattern[] = "/tmp/tamberlyn-bench-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array and not a
    // string literal.
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path root = pattern;

    std::printf("Secure extraction of a %zu-minute image (2 cores shared machine)\n", minutes);
    const std::filesystem::path image = root / "image10";
    std::filesystem::create_directories(image);
    writeImage(image, minutes, 10);

    const std::filesystem::path ours = root / "ours", peer = root / "peer";
    std::filesystem::create_directories(ours);
    std::filesystem::create_directories(peer);
    // The child gets a copy of this process's memory at the fork, so the lambda can use the local
    // paths by reference. Only the exit status and the files come back.
    const bench::ChildResult mine = bench::runInChild([&] { return bench::ripAllTracksToWav(image, ours); });
    // With -B the peer writes one file per track into its working directory, so it is started in
    // its own folder and given no output name.
    const bench::ChildResult theirs =
        bench::runProgram(peer, {"cd-paranoia", "-B", "-q", "-d", (image / "bench.cue").string()});

    std::printf("  library (decode streams -> WAV): %6.1f s, %5.1fx real time, CPU %5.1f s, peak RSS %ld KB, exit %d\n",
                mine.wallSeconds, audioSeconds / mine.wallSeconds, mine.cpuSeconds, mine.peakResidentKb,
                mine.exitStatus);
    std::printf("  cd-paranoia -B -d image.cue:     %6.1f s, %5.1fx real time, CPU %5.1f s, peak RSS %ld KB, exit %d\n",
                theirs.wallSeconds, audioSeconds / theirs.wallSeconds, theirs.cpuSeconds, theirs.peakResidentKb,
                theirs.exitStatus);
    // The peer's time is divided by the library's, so a value above 1 means that the library was
    // faster: 90 s against 60 s prints 1.50.
    std::printf("  speed ratio library / cd-paranoia: %.2f\n", theirs.wallSeconds / mine.wallSeconds);
    // A 74-minute image holds about 783 MB of audio and each full rip as much again, so all three
    // folders go before the next images are written.
    std::filesystem::remove_all(ours);
    std::filesystem::remove_all(peer);
    std::filesystem::remove_all(image);

    // The same length is cut into tracks of very different size: for 74 minutes, 37 minutes each
    // and then 3.7 minutes each. Each rip has its own child, so the memory one rip allocates is
    // not carried into the next. The two peak figures can then be compared directly.
    for (std::size_t tracks : {std::size_t(2), std::size_t(20)}) {
        const std::filesystem::path folder = root / ("image" + std::to_string(tracks));
        const std::filesystem::path out = root / ("out" + std::to_string(tracks));
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(out);
        writeImage(folder, minutes, tracks);
        const bench::ChildResult run = bench::runInChild([&] { return bench::ripAllTracksToWav(folder, out); });
        std::printf("  %2zu tracks of %5.1f min: %6.1f s, peak RSS %ld KB, exit %d\n", tracks,
                    double(minutes) / double(tracks), run.wallSeconds, run.peakResidentKb, run.exitStatus);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(out);
    }
    std::filesystem::remove_all(root);
    return 0;
}
