// Tamberlyn's WAV rip of the demo disc from simulated physical drives (a side file beside a copy of
// the image), through the main window's rip job as the user runs it:
//   pace:   an 8x drive. The rip's wall time against the drive's own busy time for the sectors
//           paranoia asked of it (what the program adds on top of the drive), and the sectors the
//           drive read for each sector of audio delivered (paranoia verifies each one by two
//           reads; anything above that is reading beyond need).
//   slow:   track 1 (10 s of audio) from a 2x drive: the same figures, and the longest time the
//           output file did not grow (verified audio handed out as it comes, or all at the end).
//   stalls: an unlimited drive that stalls 2 s every 10 s of audio. The longest gap between two
//           status-poll ticks of the window (every 50 ms when the window is alive).
//
// Usage: tamberlyn-slow-drive-bench

#include "app/frmMain.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/detail/SimulatedDrive.h"
#include "rip/frmRipp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::filesystem::path kDemoDisc = std::filesystem::path(TAMBERLYN_PROGRAM_DIR) / "Virtual Drives";
constexpr double kSectorBytes = 2352;

struct RipResult {
    double seconds = 0;
    double driveSeconds = 0;
    double audioSeconds = 0;
    double readsPerSector = 0; // sectors the drive read for each sector of audio delivered
    std::uint64_t positioningReads = 0;
    qint64 longestTickGapMs = 0;
    qint64 longestStillMs = 0; // the output files did not grow
    int tracks = 0;
};

// Rips the demo disc (every track, or only the first), held in a drive described by `profile`, to WAV.
RipResult ripDemoDisc(const std::string& profile, bool firstTrackOnly = false)
{
    QTemporaryDir drives, output;
    for (const auto& entry : std::filesystem::directory_iterator(kDemoDisc))
        std::filesystem::copy_file(entry.path(),
                                   std::filesystem::path(drives.path().toStdString()) / entry.path().filename());
    std::ofstream(drives.filePath("Tamberlyn Demo Disc.drive.json").toStdString()) << profile;

    RipResult result;
    auto audio = bass::createSystemAudioLibrary(TAMBERLYN_PROGRAM_DIR, {drives.path().toStdString()}, false);
    bass::AudioLibrary* previous = bass::installAudioLibrary(audio.get());
    {
        frmMain window(QStringLiteral(TAMBERLYN_PROGRAM_DIR), platform::Twips{15, 15});
        window.Load();
        window.generalOptions.txtExtractPath->setText(output.path());
        window.formatPanel.optExtractMode[settings::kFormatWav]->setChecked(true);
        result.tracks = firstTrackOnly ? 1 : window.rowCount();
        for (int row = 0; row < result.tracks; ++row)
            window.trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked);
        QElapsedTimer tick, still;
        qint64 written = 0;
        const auto outputBytes = [&] {
            qint64 bytes = 0;
            for (const QFileInfo& file : QDir(output.path()).entryInfoList({QStringLiteral("*.WAV")}, QDir::Files))
                bytes += file.size();
            return bytes;
        };
        QObject::connect(window.tmrPlaybackPosition, &QTimer::timeout, [&] {
            if (tick.isValid())
                result.longestTickGapMs = std::max(result.longestTickGapMs, tick.restart());
            if (const qint64 bytes = outputBytes(); bytes != written) {
                written = bytes;
                still.restart();
            }
            if (still.isValid())
                result.longestStillMs = std::max(result.longestStillMs, still.elapsed());
        });
        frmRipp ripping(window.ripWindowParts());
        ripping.tmrRipp->stop();
        const auto driveBefore = bass::cd::SimulatedDrive::totalActivity();
        const auto start = std::chrono::steady_clock::now();
        tick.start();
        still.start();
        ripping.RunRipJob();
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto driveAfter = bass::cd::SimulatedDrive::totalActivity();
        result.driveSeconds = std::chrono::duration<double>(driveAfter.busy - driveBefore.busy).count();
        const double audioBytes = double(outputBytes() - 44 * result.tracks);
        result.audioSeconds = audioBytes / 176400.0;
        result.readsPerSector = double(driveAfter.sectorsRead - driveBefore.sectorsRead) / (audioBytes / kSectorBytes);
        result.positioningReads = driveAfter.positioningReads - driveBefore.positioningReads;
    }
    bass::installAudioLibrary(previous);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);

    const RipResult paced = ripDemoDisc(R"({ "speed": 8 })");
    std::printf("8x drive: %d tracks (%.1f s of audio) ripped in %.2f s; the drive was busy %.2f s: %.3f times the "
                "drive's own time; %.3f sectors read per sector delivered (%llu positioning reads)\n",
                paced.tracks, paced.audioSeconds, paced.seconds, paced.driveSeconds, paced.seconds / paced.driveSeconds,
                paced.readsPerSector, static_cast<unsigned long long>(paced.positioningReads));

    const RipResult slow = ripDemoDisc(R"({ "speed": 2 })", true);
    std::printf("2x drive, track 1 (%.1f s of audio): ripped in %.2f s (%.2f times one read of it); %.3f sectors read "
                "per sector delivered; the file stood still for %lld ms at most\n",
                slow.audioSeconds, slow.seconds, slow.seconds / (slow.audioSeconds / 2), slow.readsPerSector,
                static_cast<long long>(slow.longestStillMs));

    // A stall of 2 s at every 750th sector (10 s of audio).
    std::string faults;
    for (int sector = 375; sector < 5000; sector += 750)
        faults += std::string(faults.empty() ? "" : ", ") + "{ \"from\": " + std::to_string(sector)
            + ", \"to\": " + std::to_string(sector) + ", \"stall_ms\": 2000 }";
    const RipResult stalling = ripDemoDisc("{ \"faults\": [ " + faults + " ] }");
    std::printf("drive stalling 2 s every 10 s: ripped in %.2f s (stalls %.1f s); longest gap between two poll "
                "ticks %lld ms\n",
                stalling.seconds, stalling.driveSeconds, static_cast<long long>(stalling.longestTickGapMs));
    return 0;
}
