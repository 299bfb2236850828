// Tamberlyn's own rips of a generated 74-minute image (10 tracks), through the main window's rip
// job exactly as the user runs it (ripping window, extractor, 20,000- or 256 KiB-byte reads with an
// event pump after each), side by side with the peers on the same image:
//   WAV:  Tamberlyn's "&WAV (CD-Quality)" rip   versus  cd-paranoia -B -d image.cue
//   MP3:  Tamberlyn's "iPod Default" rip (lame)  versus  cd-paranoia -d image.cue N - | lame -b 128 - TRACKN.mp3
//   FLAC: Tamberlyn's "FLAC (lossless)" rip at level 5 (libFLAC in process)
//                                                 versus  cd-paranoia -B -d image.cue, then flac -5 on its files
// Each run is a child process; wall time, x real time, CPU and peak memory are printed.
//
// Usage: tamberlyn-rip-bench [minutes] [formats] (default 74 and "wav,mp3,flac")

#include "BenchSupport.h"
#include "app/frmMain.h"
#include "discgen/DiscImage.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "rip/frmRipp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr std::size_t kTracks = 10;
constexpr int kFlacFormat = 5; // the format option "FLAC (lossless)", at its default level

// Runs one rip job of every track in `format`, in this (child) process.
int ripWithTamberlyn(const std::filesystem::path& image, const std::filesystem::path& output, int format)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    int argc = 1;
    char name[] = "tamberlyn-rip-bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    auto audio = bass::createSystemAudioLibrary(TAMBERLYN_PROGRAM_DIR, {image.string()}, false);
    bass::installAudioLibrary(audio.get());
    int status = 0;
    {
        frmMain window(QStringLiteral(TAMBERLYN_PROGRAM_DIR), platform::Twips{15, 15});
        window.Load();
        window.generalOptions.txtExtractPath->setText(QString::fromStdString(output.string()));
        window.formatPanel.optExtractMode[std::size_t(format)]->setChecked(true);
        for (int row = 0; row < window.rowCount(); ++row)
            window.trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked);
        status = window.rowCount() == int(kTracks) ? 0 : 1;
        frmRipp ripping(window.ripWindowParts());
        ripping.tmrRipp->stop();
        ripping.RunRipJob();
    }
    bass::installAudioLibrary(nullptr);
    return status;
}

void report(const char* what, const bench::ChildResult& run, double audioSeconds)
{
    std::printf("  %-44s %7.2f s, %6.1fx real time, CPU %6.1f s, peak RSS %6ld KB, exit %d\n", what, run.wallSeconds,
                audioSeconds / run.wallSeconds, run.cpuSeconds, run.peakResidentKb, run.exitStatus);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t minutes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 74;
    const std::string formats = argc > 2 ? argv[2] : "wav,mp3,flac";
    const auto wanted = [&](const char* format) { return formats.find(format) != std::string::npos; };
    const double audioSeconds = double(minutes) * 60.0;
    char pattern[] = "/tmp/tamberlyn-rip-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path root = pattern;
    const std::filesystem::path image = root / "image";
    std::filesystem::create_directories(image);
    {
        // The image's samples are released before the children fork, so they do not count in
        // their peak memory.
        discgen::DiscContent disc;
        const std::size_t total = minutes * 60 * 75;
        for (std::size_t t = 0; t < kTracks; ++t)
            disc.tracks.push_back({true, discgen::noiseSectors(total / kTracks, std::uint32_t(t + 1)), {}, {}});
        discgen::writeCueImage(image, "bench", disc);
    }
    const std::string cue = (image / "bench.cue").string();

    const auto fresh = [&](const char* name) {
        const std::filesystem::path folder = root / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    };

    std::printf("Rips of a %zu-minute image in %zu tracks\n", minutes, kTracks);
    if (wanted("wav")) {
        const auto ourWav = bench::runInChild([&] { return ripWithTamberlyn(image, fresh("wav"), 1); });
        const auto peerWav = bench::runProgram(fresh("peer-wav").string(), {"cd-paranoia", "-B", "-q", "-d", cue});
        report("Tamberlyn WAV rip", ourWav, audioSeconds);
        report("cd-paranoia -B -d image.cue", peerWav, audioSeconds);
        std::printf("  WAV speed ratio Tamberlyn / cd-paranoia: %.2f\n\n", peerWav.wallSeconds / ourWav.wallSeconds);
    }
    if (wanted("mp3")) {
        const auto ourMp3 = bench::runInChild([&] { return ripWithTamberlyn(image, fresh("mp3"), 0); });
        std::string pipeline;
        for (std::size_t t = 1; t <= kTracks; ++t)
            pipeline += "cd-paranoia -q -d '" + cue + "' " + std::to_string(t) + " - | lame --quiet -b 128 - TRACK"
                + std::to_string(t) + ".mp3 && ";
        pipeline += "true";
        const auto peerMp3 = bench::runProgram(fresh("peer-mp3").string(), {"sh", "-c", pipeline});
        report("Tamberlyn iPod Default rip (lame)", ourMp3, audioSeconds);
        report("cd-paranoia | lame -b 128", peerMp3, audioSeconds);
        std::printf("  MP3 speed ratio Tamberlyn / peer: %.2f\n\n", peerMp3.wallSeconds / ourMp3.wallSeconds);
    }
    if (wanted("flac")) {
        const auto ourFlac = bench::runInChild([&] { return ripWithTamberlyn(image, fresh("flac"), kFlacFormat); });
        const auto peerFlac = bench::runProgram(
            fresh("peer-flac").string(),
            {"sh", "-c", "cd-paranoia -B -q -d \"$0\" && flac --silent -5 --delete-input-file track*.wav", cue});
        report("Tamberlyn FLAC rip, level 5", ourFlac, audioSeconds);
        report("cd-paranoia -B, then flac -5", peerFlac, audioSeconds);
        std::printf("  FLAC speed ratio Tamberlyn / peer: %.2f\n", peerFlac.wallSeconds / ourFlac.wallSeconds);
    }

    std::filesystem::remove_all(root);
    return 0;
}
