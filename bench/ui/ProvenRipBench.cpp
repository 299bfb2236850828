// Tamberlyn's WAV rip of the whole demo disc from a clean simulated 8x drive that needs a read
// offset correction of +6 samples, through the main window's rip job as the user runs it, with the
// AccurateRip database served from this process (127.0.0.1, its drive list naming the drive):
//   database: the database holds the disc, every track at confidence 5, with the checksums of the
//             image's own audio: each track can be proven by one fast pass;
//   detected: the same, but the drive list does not name the drive: the correction is found on the
//             disc first (reads around sector 450 of two tracks);
//   unknown:  the database does not know the disc (404): every track is read securely;
//   off:      "Online lookups" unchecked: no request, every track read securely (the rip as it was
//             before the database was asked).
// For each: the job's wall time, the time the drive needs to read the disc once (its sectors at
// 8 x 75 sectors a second) and their ratio; the drive's busy time; the sectors the drive read per
// sector delivered; how long the job took before the first track's file appeared (the database's
// answer and the read offset), and how the rip log says each track was read.
//
// Each rip runs with its own settings and network cache (temporary XDG_CONFIG_HOME and
// XDG_CACHE_HOME), so nothing is reused from an earlier rip or from the user's own settings.
// The window's one-second wait before the job starts is not counted (the job is run at once).
//
// Usage: tamberlyn-proven-rip-bench [database|detected|unknown|off|all]   (default: all)

#include "LocalHttpServer.h"
#include "accuraterip/DatabaseAnswer.h"
#include "accuraterip/DatabaseClient.h"
#include "accuraterip/DiscIds.h"
#include "accuraterip/DriveOffsets.h"
#include "accuraterip/OffsetDetection.h"
#include "app/frmMain.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/detail/SimulatedDrive.h"
#include "platform/dialogs/MessageBox.h"
#include "rip/Checksums.h"
#include "rip/frmRipp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

const std::filesystem::path kDemoDisc = std::filesystem::path(TAMBERLYN_PROGRAM_DIR) / "Virtual Drives";
const QString kDemoImage = QStringLiteral("Tamberlyn Demo Disc.bin");
constexpr double kSectorBytes = 2352;
constexpr double kDriveSpeed = 8;
constexpr int kDriveOffset = 6; // samples: what the simulated drive needs, and what its list entry says
constexpr int kConfidence = 5;

enum class Mode { Database, Detected, Unknown, Off };

const char* nameOf(Mode mode)
{
    switch (mode) {
    case Mode::Database: return "database";
    case Mode::Detected: return "detected";
    case Mode::Unknown: return "unknown";
    case Mode::Off: return "off";
    }
    return "";
}

// Answers every box at once, keeping the last one's text (the completion box).
class LastBox : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const platform::MessageBoxRequest& request) override
    {
        text = request.text;
        return request.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                                  : platform::MessageAnswer::Ok;
    }
    QString text;
};

struct RipResult {
    double seconds = 0; // the job's wall time
    double onePassSeconds = 0; // the drive's time to read the disc once
    double driveSeconds = 0; // the drive's busy time during the job
    double preludeSeconds = 0; // from the job's start until the first track's file appeared
    double preludeDriveSeconds = 0; // the drive's busy time in that span
    double deliveredSectors = 0;
    std::uint64_t sectorsRead = 0;
    std::uint64_t positioningReads = 0;
    int tracks = 0;
    int requests = 0; // what the served database was asked
    int provenInOnePass = 0; // tracks the log says were proven by one fast pass
    int readAgain = 0; // tracks read securely after a fast pass the database did not confirm
    QString offsetLine; // the log's "Read offset correction" line
    QString summary; // the completion box after its first line
};

// The database's answer for the disc in drive 0 of `audio`, as the database holds it: every track
// at kConfidence, with the v2 checksum of the image's own audio and its sector-450 checksum. The
// demo disc is one BIN file holding the disc from sector 0 to its lead-out. Empty when the disc or
// the file is not as expected.
QByteArray databaseEntry(bass::AudioLibrary& audio, const QString& imagePath, accuraterip::DiscIds& ids)
{
    bass::CdToc toc;
    if (!audio.cdGetToc(0, &toc))
        return {};
    const std::optional<accuraterip::DiscIds> found = accuraterip::discIdsFor(toc, accuraterip::tocSourceOf(toc));
    QFile image(imagePath);
    if (!found || !image.open(QIODevice::ReadOnly))
        return {};
    ids = *found;
    const QByteArray pcm = image.readAll();
    if (pcm.size() != qsizetype(toc.leadOut) * 2352)
        return {};
    accuraterip::Pressing pressing;
    pressing.ids = ids;
    for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
        const auto first = qsizetype(toc.tracks[i].firstSector) * 2352;
        const auto end = qsizetype(i + 1 < toc.tracks.size() ? toc.tracks[i + 1].firstSector : toc.leadOut) * 2352;
        const QByteArray track = pcm.mid(first, end - first);
        if (track.size() < 451 * 2352)
            return {};
        rip::TrackChecksums sums(std::uint64_t(track.size()), i == 0, i + 1 == toc.tracks.size());
        sums.feed(track.constData(), std::size_t(track.size()));
        const auto* sector450 = reinterpret_cast<const unsigned char*>(track.constData()) + 450 * 2352;
        pressing.tracks.push_back({kConfidence, sums.accurateRipV2(), accuraterip::sector450Checksum(sector450)});
    }
    return accuraterip::databaseAnswerBytes({pressing});
}

// Rips the demo disc in `mode`; nothing when the disc or its image is not as expected.
std::optional<RipResult> ripDemoDisc(Mode mode)
{
    QTemporaryDir drives, output, home;
    for (const auto& entry : std::filesystem::directory_iterator(kDemoDisc))
        std::filesystem::copy_file(entry.path(),
                                   std::filesystem::path(drives.path().toStdString()) / entry.path().filename());
    std::ofstream(drives.filePath("Tamberlyn Demo Disc.drive.json").toStdString())
        << "{ \"speed\": " << kDriveSpeed << ", \"read_offset\": " << kDriveOffset << " }";
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());

    nettest::LocalHttpServer server;
    qputenv(accuraterip::kDatabaseAddressVariable, server.address().toUtf8());
    const QString listed = mode == Mode::Detected ? QStringLiteral("PLEXTOR - DVDR   PX-716A")
                                                  : QStringLiteral("TAMBERLYN - SIMULATED DRIVE");
    server.serve(QStringLiteral("/accuraterip/DriveOffsets.bin"),
                 accuraterip::driveOffsetsBytes({{listed, kDriveOffset, 12}}));

    RipResult result;
    LastBox boxes;
    platform::MessageBoxes* previousBoxes = platform::installMessageBoxes(&boxes);
    auto audio = bass::createSystemAudioLibrary(TAMBERLYN_PROGRAM_DIR, {drives.path().toStdString()}, false);
    bass::AudioLibrary* previous = bass::installAudioLibrary(audio.get());
    {
        accuraterip::DiscIds ids;
        const QByteArray entry = databaseEntry(*audio, drives.filePath(kDemoImage), ids);
        if (entry.isEmpty()) {
            bass::installAudioLibrary(previous);
            platform::installMessageBoxes(previousBoxes);
            return std::nullopt;
        }
        if (mode == Mode::Database || mode == Mode::Detected)
            server.serve(QStringLiteral("/accuraterip/") + accuraterip::discPath(ids), entry);

        frmMain window(QStringLiteral(TAMBERLYN_PROGRAM_DIR), platform::Twips{15, 15});
        window.Load();
        window.generalOptions.txtExtractPath->setText(output.path());
        window.generalOptions.chkOnlineLookups->setChecked(mode != Mode::Off);
        window.formatPanel.optExtractMode[settings::kFormatWav]->setChecked(true);
        result.tracks = window.rowCount();
        for (int row = 0; row < result.tracks; ++row)
            window.trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked);
        bass::CdToc toc;
        audio->cdGetToc(0, &toc);
        result.onePassSeconds = double(toc.leadOut) / (75 * kDriveSpeed);

        const auto outputBytes = [&] {
            qint64 bytes = 0;
            for (const QFileInfo& file : QDir(output.path()).entryInfoList({QStringLiteral("*.WAV")}, QDir::Files))
                bytes += file.size();
            return bytes;
        };
        // The status poll runs every 50 ms while the job pumps events: the first file's appearance.
        QElapsedTimer clock;
        bool firstFile = false;
        const auto driveBefore = bass::cd::SimulatedDrive::totalActivity();
        QObject::connect(window.tmrPlaybackPosition, &QTimer::timeout, [&] {
            if (firstFile || !clock.isValid() || QDir(output.path()).entryList({QStringLiteral("*.WAV")}).isEmpty())
                return;
            firstFile = true;
            result.preludeSeconds = double(clock.nsecsElapsed()) / 1e9;
            result.preludeDriveSeconds =
                std::chrono::duration<double>(bass::cd::SimulatedDrive::totalActivity().busy - driveBefore.busy)
                    .count();
        });
        frmRipp ripping(window.ripWindowParts());
        ripping.tmrRipp->stop();
        clock.start();
        ripping.RunRipJob();
        result.seconds = double(clock.nsecsElapsed()) / 1e9;
        const auto driveAfter = bass::cd::SimulatedDrive::totalActivity();
        result.driveSeconds = std::chrono::duration<double>(driveAfter.busy - driveBefore.busy).count();
        result.deliveredSectors = double(outputBytes() - 44 * result.tracks) / kSectorBytes;
        result.sectorsRead = driveAfter.sectorsRead - driveBefore.sectorsRead;
        result.positioningReads = driveAfter.positioningReads - driveBefore.positioningReads;
        result.requests = server.requestCount();
        window.close();
    }
    bass::installAudioLibrary(previous);
    platform::installMessageBoxes(previousBoxes);

    QFile log(output.filePath(QStringLiteral("Rip log.txt")));
    if (log.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(log.readAll());
        result.provenInOnePass =
            int(text.count(QStringLiteral("Read: one fast pass, proven by the AccurateRip database")));
        result.readAgain = int(text.count(QStringLiteral("securely, after a fast pass")));
        const qsizetype at = text.indexOf(QStringLiteral("Read offset correction: "));
        if (at >= 0)
            result.offsetLine = text.mid(at, text.indexOf(QStringLiteral("\r\n"), at) - at);
    }
    const qsizetype lineEnd = boxes.text.indexOf(QStringLiteral("\r\n"));
    result.summary = lineEnd < 0 ? QStringLiteral("(no AccurateRip summary)") : boxes.text.mid(lineEnd + 2);
    return result;
}

void print(Mode mode, const RipResult& r)
{
    std::printf("%s: %d tracks, %.0f sectors delivered (%.1f s of audio); job %.2f s; one read of the disc at %.0fx "
                "%.2f s: %.3f times it; drive busy %.2f s (job / busy %.3f); %.3f sectors read per sector "
                "delivered (%llu read, %llu positioning reads); before the first file: %.2f s (drive busy %.2f s); "
                "database asked %d times; log: %d tracks proven by one fast pass, %d read again securely; %s; %s\n",
                nameOf(mode), r.tracks, r.deliveredSectors, r.deliveredSectors / 75, r.seconds, kDriveSpeed,
                r.onePassSeconds, r.seconds / r.onePassSeconds, r.driveSeconds, r.seconds / r.driveSeconds,
                double(r.sectorsRead) / r.deliveredSectors, static_cast<unsigned long long>(r.sectorsRead),
                static_cast<unsigned long long>(r.positioningReads), r.preludeSeconds, r.preludeDriveSeconds,
                r.requests, r.provenInOnePass, r.readAgain, qPrintable(r.offsetLine), qPrintable(r.summary));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);

    const std::string wanted = argc > 1 ? argv[1] : "all";
    bool any = false;
    for (const Mode mode : {Mode::Database, Mode::Detected, Mode::Unknown, Mode::Off}) {
        if (wanted != "all" && wanted != nameOf(mode))
            continue;
        any = true;
        const std::optional<RipResult> result = ripDemoDisc(mode);
        if (!result) {
            std::fprintf(stderr, "the demo disc's table of contents or image is not as expected\n");
            return 1;
        }
        print(mode, *result);
    }
    if (!any) {
        std::fprintf(stderr, "usage: %s [database|detected|unknown|off|all]\n", argv[0]);
        return 2;
    }
    return 0;
}
