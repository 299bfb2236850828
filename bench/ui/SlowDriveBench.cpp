// Tamberlyn's WAV rip of the demo disc from simulated physical drives (a side file beside a copy of
// the image), through the main window's rip job as the user runs it:
//   pace:   an 8x drive. The rip's wall time against the drive's own busy time for the sectors
//           paranoia asked of it: what the program adds on top of the drive.
//   stalls: an unlimited drive that stalls 2 s every 10 s of audio. The longest gap between two
//           status-poll ticks of the window (every 50 ms when the window is alive).
//
// Usage: tamberlyn-slow-drive-bench

#include "app/frmMain.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/detail/SimulatedDrive.h"
#include "rip/frmRipp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::filesystem::path kDemoDisc = std::filesystem::path(TAMBERLYN_PROGRAM_DIR) / "Virtual Drives";

struct RipResult {
    double seconds = 0;
    double driveSeconds = 0;
    qint64 longestTickGapMs = 0;
    int tracks = 0;
};

// Rips every track of the demo disc, held in a drive described by `profile`, to WAV.
RipResult ripDemoDisc(const std::string& profile)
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
        result.tracks = window.rowCount();
        for (int row = 0; row < window.rowCount(); ++row)
            window.trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked);
        QElapsedTimer tick;
        QObject::connect(window.tmrPlaybackPosition, &QTimer::timeout, [&] {
            if (tick.isValid())
                result.longestTickGapMs = std::max(result.longestTickGapMs, tick.restart());
        });
        frmRipp ripping(window.ripWindowParts());
        ripping.tmrRipp->stop();
        const auto driveBefore = bass::cd::SimulatedDrive::totalBusyTime();
        const auto start = std::chrono::steady_clock::now();
        tick.start();
        ripping.RunRipJob();
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.driveSeconds =
            std::chrono::duration<double>(bass::cd::SimulatedDrive::totalBusyTime() - driveBefore).count();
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
    std::printf("8x drive: %d tracks ripped in %.2f s; the drive was busy %.2f s: %.3f times the drive's own time\n",
                paced.tracks, paced.seconds, paced.driveSeconds, paced.seconds / paced.driveSeconds);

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
