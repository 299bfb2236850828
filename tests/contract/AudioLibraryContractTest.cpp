// The audio library's observable behaviour, one suite run against both the system library (on
// generated images) and the double the program's tests use: return values, error codes, the end of
// a decoding stream, notifications and handles after they are freed. Whatever the program may see
// from one it must see from the other.

#include "AlsaCapture.h"
#include "TestImages.h"
#include "doubles/FakeAudioLibrary.h"
#include "platform/audio/SystemAudioLibrary.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

using namespace bass;

enum class Library { System, Double };

std::string libraryName(const ::testing::TestParamInfo<Library>& info)
{
    return info.param == Library::System ? "System" : "Double";
}

// Drives as the test images list them (see TestImages.h); drive 5 spins up slowly, so its first
// read waits for the drive.
constexpr DWORD kTextDisc = 0;
constexpr DWORD kDataDisc = 2;
constexpr DWORD kSlowDisc = 5;
constexpr int kSpinUpMs = 400;
// Drive 6, written by this suite: one track of noise whose sector kUnreadableSector never reads.
constexpr DWORD kDamagedDisc = 6;
constexpr std::size_t kDamagedSectors = 300;
constexpr std::size_t kUnreadableSector = 200;

// The double, scripted with the drives the system library finds in the same images.
std::unique_ptr<fakes::FakeAudioLibrary> doubleOf(const std::vector<audiotest::TestImage>& images)
{
    auto library = std::make_unique<fakes::FakeAudioLibrary>();
    for (const audiotest::TestImage& image : images) {
        fakes::FakeDrive drive;
        drive.description = image.file;
        for (const discgen::TrackContent& track : image.disc.tracks) {
            drive.trackLengths.push_back(track.audio ? int(track.sectors.size()) : 0);
            drive.tocSectors.push_back(DWORD(track.sectors.size() / discgen::kSectorBytes));
        }
        drive.kind = image.file == "f-music.cue" || image.file == "g-damaged.cue" ? kDriveSimulatedImage : kDriveImage;
        if (!image.cdText.empty())
            drive.cdText = image.cdText;
        library->drives.push_back(drive);
    }
    return library;
}

class AudioLibraryContract : public ::testing::TestWithParam<Library> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        const std::string folder = folder_.path().toStdString();
        images_ = audiotest::writeTestImages(folder);
        std::ofstream(folder + "/f-music.drive.json") << "{ \"spinup_ms\": " << kSpinUpMs << " }";
        audiotest::TestImage damaged{"g-damaged.cue", {}, {}};
        damaged.disc.tracks = {{true, discgen::noiseSectors(kDamagedSectors, 90), {}, {}}};
        discgen::writeCueImage(folder, "g-damaged", damaged.disc);
        std::ofstream(folder + "/g-damaged.drive.json")
            << R"({ "faults": [ { "from": )" << kUnreadableSector << R"(, "to": )" << kUnreadableSector
            << R"(, "fail": -1 } ] })";
        images_.push_back(damaged);
        if (GetParam() == Library::System) {
            library_ = createSystemAudioLibrary(folder, {folder}, false);
        } else {
            auto fake = doubleOf(images_);
            fake->waitsPerRead = 0;
            fake_ = fake.get();
            library_ = std::move(fake);
        }
    }
    void TearDown() override
    {
        if (library_)
            library_->free();
    }

    AudioLibrary& library() { return *library_; }
    int trackBytes(DWORD drive, DWORD track) const
    {
        return int(images_.at(drive).disc.tracks.at(track).sectors.size());
    }
    // The next read of `drive` waits for the drive (the double: runs the wait hook once).
    void slowDown(DWORD drive)
    {
        if (fake_)
            fake_->waitsPerRead = drive == kSlowDisc ? 1 : 0;
    }

    audiotest::AlsaCapture sound_; // output goes to a file, so no sound card is needed
    QTemporaryDir folder_;
    std::vector<audiotest::TestImage> images_;
    std::unique_ptr<AudioLibrary> library_;
    fakes::FakeAudioLibrary* fake_ = nullptr;
};

TEST_P(AudioLibraryContract, DrivesAndTracksAnswerWithTheDocumentedCodes)
{
    EXPECT_EQ(library().cdGetDriveDescription(DWORD(images_.size())), nullptr);
    EXPECT_EQ(library().errorGetCode(), kErrDevice);

    EXPECT_EQ(library().cdGetTracks(kDataDisc), 4);
    EXPECT_EQ(library().errorGetCode(), kErrOk);
    EXPECT_LE(library().cdGetTrackLength(kDataDisc, 0), 0);
    EXPECT_EQ(library().errorGetCode(), kErrNotAudioTrack);
    EXPECT_EQ(library().cdGetTrackLength(kDataDisc, 1), trackBytes(kDataDisc, 1));
    EXPECT_EQ(library().errorGetCode(), kErrOk);
    EXPECT_EQ(library().cdStreamCreate(kDataDisc, 0, kStreamDecodeAutoFree), 0u);
    EXPECT_EQ(library().errorGetCode(), kErrNotAudioTrack);
    EXPECT_EQ(library().cdStreamCreate(kDataDisc, 9, kStreamDecodeAutoFree), 0u);
    EXPECT_NE(library().errorGetCode(), kErrOk);

    const char* text = library().cdGetId(kTextDisc, kCdIdText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(library().errorGetCode(), kErrOk);
    EXPECT_EQ(std::string(text, images_[kTextDisc].cdText.size()), images_[kTextDisc].cdText);
    EXPECT_EQ(library().cdGetId(1, kCdIdText), nullptr);
    EXPECT_NE(library().errorGetCode(), kErrOk);
}

TEST_P(AudioLibraryContract, ADecodingStreamDeliversTheTrackThenStopsAndEnds)
{
    const int length = trackBytes(kTextDisc, 1);
    const HSTREAM stream = library().cdStreamCreate(kTextDisc, 1, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u) << library().errorGetCode();
    EXPECT_EQ(library().streamGetLength(stream), QWORD(length));
    EXPECT_EQ(library().channelIsActive(stream), kActivePlaying);

    std::string buffer(20000, '\0');
    int total = 0;
    int reads = 0;
    while (library().channelIsActive(stream) != kActiveStopped && reads++ < 1000) {
        const int delivered = library().channelGetData(stream, buffer.data(), DWORD(buffer.size()));
        ASSERT_GT(delivered, 0) << "after " << total << " bytes, error " << library().errorGetCode();
        EXPECT_EQ(library().errorGetCode(), kErrOk);
        total += delivered;
        EXPECT_EQ(library().channelGetPosition(stream), QWORD(total));
    }
    EXPECT_EQ(total, length);

    // Past the end: no data, and a failure the caller can tell from a short read.
    EXPECT_EQ(library().channelGetData(stream, buffer.data(), DWORD(buffer.size())), -1);
    EXPECT_EQ(library().errorGetCode(), kErrNotAvailable);
}

TEST_P(AudioLibraryContract, AnUnreadableSectorEndsTheStreamWithAReadErrorThatSaysWhere)
{
    if (fake_)
        fake_->readFailsFrom = QWORD(kUnreadableSector * discgen::kSectorBytes);
    const HSTREAM stream = library().cdStreamCreate(kDamagedDisc, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u) << library().errorGetCode();
    std::string buffer(20000, '\0');
    QWORD total = 0;
    int delivered = 0;
    for (int reads = 0; reads < 1000; ++reads) {
        delivered = library().channelGetData(stream, buffer.data(), DWORD(buffer.size()));
        if (delivered <= 0)
            break;
        total += QWORD(delivered);
    }
    EXPECT_EQ(delivered, -1);
    EXPECT_EQ(library().errorGetCode(), kErrCdRead);
    // Nothing from the bad sector on; the position is what was delivered; the stream is done.
    EXPECT_LE(total, QWORD(kUnreadableSector * discgen::kSectorBytes));
    EXPECT_EQ(library().channelGetPosition(stream), total);
    EXPECT_EQ(library().channelIsActive(stream), kActiveStopped);
    ReadReport report;
    ASSERT_TRUE(library().channelGetReadReport(stream, &report));
    EXPECT_EQ(report.firstUnreadableSector, QWORD(kUnreadableSector));
    // A clean track has none.
    const HSTREAM clean = library().cdStreamCreate(kTextDisc, 0, kStreamDecodeAutoFree);
    ASSERT_TRUE(library().channelGetReadReport(clean, &report));
    EXPECT_EQ(report.firstUnreadableSector, QWORD(-1));
}

TEST_P(AudioLibraryContract, APlayStreamNeedsOutputAndCannotBeRead)
{
    EXPECT_EQ(library().cdStreamCreate(kTextDisc, 0, kStreamPlayAutoFreeReplace), 0u);
    EXPECT_EQ(library().errorGetCode(), kErrNotInitialized);

    ASSERT_TRUE(library().init(1, 44100, 0, nullptr, nullptr)) << library().errorGetCode();
    EXPECT_FALSE(library().init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(library().errorGetCode(), kErrAlready);
    const HSTREAM stream = library().cdStreamCreate(kTextDisc, 0, kStreamPlayAutoFreeReplace);
    ASSERT_NE(stream, 0u) << library().errorGetCode();
    char buffer[4096];
    EXPECT_EQ(library().channelGetData(stream, buffer, sizeof buffer), -1);
    EXPECT_EQ(library().errorGetCode(), kErrNotAvailable);
    // A decoding stream is read, never played.
    const HSTREAM decoding = library().cdStreamCreate(kTextDisc, 1, kStreamDecodeAutoFree);
    ASSERT_NE(decoding, 0u);
    EXPECT_FALSE(library().streamPlay(decoding, 1, 0));
    EXPECT_EQ(library().errorGetCode(), kErrDecodingChannel);
}

TEST_P(AudioLibraryContract, NotificationsAreRegisteredOnLiveStreamsOfKnownKinds)
{
    const HSTREAM stream = library().cdStreamCreate(kTextDisc, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u);
    const SyncProc routine = [](HSYNC, DWORD, DWORD, DWORD) {};
    for (const DWORD type : {kSyncEnd, kSyncSlide, kSyncCdError}) {
        EXPECT_NE(library().channelSetSync(stream, type, 0, routine, 1), 0u) << type;
        EXPECT_EQ(library().errorGetCode(), kErrOk) << type;
    }
    EXPECT_EQ(library().channelSetSync(stream, 0x7777, 0, routine, 1), 0u);
    EXPECT_EQ(library().errorGetCode(), kErrIllegalType);
    EXPECT_EQ(library().channelSetSync(stream, kSyncEnd, 0, SyncProc(), 1), 0u);
    EXPECT_EQ(library().errorGetCode(), kErrIllegalParam);
}

TEST_P(AudioLibraryContract, AFreedHandleIsRefusedEverywhere)
{
    const HSTREAM stream = library().cdStreamCreate(kTextDisc, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(library().streamFree(stream));

    char buffer[4096];
    EXPECT_EQ(library().channelIsActive(stream), kActiveStopped);
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_EQ(library().streamGetLength(stream), QWORD(-1));
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_EQ(library().channelGetPosition(stream), QWORD(-1));
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_EQ(library().channelGetData(stream, buffer, sizeof buffer), -1);
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_EQ(library().channelSetSync(
                  stream, kSyncEnd, 0, [](HSYNC, DWORD, DWORD, DWORD) {}, 0),
              0u);
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_FALSE(library().channelStop(stream));
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_FALSE(library().streamFree(stream));
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
}

TEST_P(AudioLibraryContract, StoppingAnAutoFreeStreamFreesIt)
{
    const HSTREAM stream = library().cdStreamCreate(kTextDisc, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u);
    EXPECT_TRUE(library().channelStop(stream));
    EXPECT_EQ(library().errorGetCode(), kErrOk);
    EXPECT_EQ(library().streamGetLength(stream), QWORD(-1));
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_FALSE(library().streamFree(stream));
}

TEST_P(AudioLibraryContract, AStreamFreedWhileAReadWaitsEndsThatRead)
{
    const HSTREAM stream = library().cdStreamCreate(kSlowDisc, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u) << library().errorGetCode();
    slowDown(kSlowDisc);
    int waits = 0;
    library().setWaitHook([&] {
        if (waits++ == 0)
            library().streamFree(stream);
    });
    char buffer[20000];
    EXPECT_EQ(library().channelGetData(stream, buffer, sizeof buffer), -1);
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
    EXPECT_GE(waits, 1);
    library().setWaitHook({});
}

TEST_P(AudioLibraryContract, TheTableOfContentsGivesEveryTracksStartTheLeadOutAndTheDrivesKind)
{
    for (const DWORD drive : {kTextDisc, kDataDisc, kSlowDisc}) {
        CdToc toc;
        ASSERT_TRUE(library().cdGetToc(drive, &toc)) << drive << ": " << library().errorGetCode();
        EXPECT_EQ(library().errorGetCode(), kErrOk);
        EXPECT_EQ(toc.kind, drive == kSlowDisc ? kDriveSimulatedImage : kDriveImage) << drive;
        const auto& tracks = images_[drive].disc.tracks;
        ASSERT_EQ(toc.tracks.size(), tracks.size()) << drive;
        DWORD sector = 0; // the images hold their tracks one after the other from sector 0
        for (std::size_t track = 0; track < tracks.size(); ++track) {
            EXPECT_EQ(toc.tracks[track].firstSector, sector) << drive << " track " << track;
            EXPECT_EQ(toc.tracks[track].audio, tracks[track].audio) << drive << " track " << track;
            sector += DWORD(tracks[track].sectors.size() / discgen::kSectorBytes);
        }
        EXPECT_EQ(toc.leadOut, sector) << drive;
    }

    CdToc toc;
    EXPECT_FALSE(library().cdGetToc(DWORD(images_.size()), &toc));
    EXPECT_EQ(library().errorGetCode(), kErrDevice);
    EXPECT_FALSE(library().cdGetToc(kTextDisc, nullptr));
    EXPECT_EQ(library().errorGetCode(), kErrIllegalParam);
    // A drive whose tray is open holds no disc.
    ASSERT_TRUE(library().cdDoor(1, kDoorOpen)) << library().errorGetCode();
    EXPECT_FALSE(library().cdGetToc(1, &toc));
    EXPECT_EQ(library().errorGetCode(), kErrNoCd);
}

TEST_P(AudioLibraryContract, AReadReportNamesTheModeAndOutlivesItsStream)
{
    struct Case {
        DWORD drive;
        DWORD flags;
        CdReadMode mode;
    };
    // A fast pass reads a drive without verification; a plain image reads as it always does.
    for (const Case& c : {Case{kTextDisc, kStreamDecodeAutoFree, kReadImageOnce},
                          Case{kTextDisc, kStreamDecodeAutoFree | kStreamFastRead, kReadImageOnce},
                          Case{kSlowDisc, kStreamDecodeAutoFree, kReadSecure},
                          Case{kSlowDisc, kStreamDecodeAutoFree | kStreamFastRead, kReadFast}}) {
        const HSTREAM stream = library().cdStreamCreate(c.drive, 0, c.flags);
        ASSERT_NE(stream, 0u) << library().errorGetCode();
        ReadReport report;
        ASSERT_TRUE(library().channelGetReadReport(stream, &report)) << library().errorGetCode();
        EXPECT_EQ(report.mode, c.mode) << c.drive;
        std::string buffer(20000, '\0');
        for (int reads = 0; library().channelIsActive(stream) != kActiveStopped && reads < 1000; ++reads)
            ASSERT_GT(library().channelGetData(stream, buffer.data(), DWORD(buffer.size())), 0);
        // Stopping frees the auto-free stream; its report is still there, with clean counts.
        ASSERT_TRUE(library().channelStop(stream));
        report = ReadReport{};
        ASSERT_TRUE(library().channelGetReadReport(stream, &report)) << library().errorGetCode();
        EXPECT_EQ(library().errorGetCode(), kErrOk);
        EXPECT_EQ(report.mode, c.mode) << c.drive;
        EXPECT_EQ(report.reReadSectors, 0u) << c.drive;
        EXPECT_EQ(report.skippedSectors, 0u) << c.drive;
        EXPECT_FALSE(library().channelGetReadReport(stream, nullptr));
        EXPECT_EQ(library().errorGetCode(), kErrIllegalParam);
    }

    ASSERT_TRUE(library().init(1, 44100, 0, nullptr, nullptr)) << library().errorGetCode();
    const HSTREAM playing = library().cdStreamCreate(kTextDisc, 0, kStreamPlayAutoFreeReplace);
    ASSERT_NE(playing, 0u) << library().errorGetCode();
    ReadReport report;
    ASSERT_TRUE(library().channelGetReadReport(playing, &report));
    EXPECT_EQ(report.mode, kReadListening);

    EXPECT_FALSE(library().channelGetReadReport(0xDEAD, &report));
    EXPECT_EQ(library().errorGetCode(), kErrHandle);
}

// The whole of a track as a decoding stream delivers it; empty when the stream cannot be made.
std::string readWholeTrack(AudioLibrary& library, DWORD drive, DWORD track)
{
    const HSTREAM stream = library.cdStreamCreate(drive, track, kStreamDecodeAutoFree);
    if (stream == 0)
        return {};
    std::string whole;
    std::string buffer(64 * 1024, '\0');
    for (int reads = 0; library.channelIsActive(stream) != kActiveStopped && reads < 10000; ++reads) {
        const int delivered = library.channelGetData(stream, buffer.data(), DWORD(buffer.size()));
        if (delivered <= 0)
            break;
        whole.append(buffer.data(), std::size_t(delivered));
    }
    library.streamFree(stream);
    return whole;
}

TEST_P(AudioLibraryContract, AReadOffsetIsSetPerDriveWithinASecond)
{
    EXPECT_EQ(library().cdSetReadOffset(DWORD(images_.size()), 6), 0);
    EXPECT_EQ(library().errorGetCode(), kErrDevice);
    for (const int outOfRange : {AudioLibrary::kMaxReadOffset + 1, -AudioLibrary::kMaxReadOffset - 1}) {
        EXPECT_EQ(library().cdSetReadOffset(kSlowDisc, outOfRange), 0);
        EXPECT_EQ(library().errorGetCode(), kErrIllegalParam);
    }
    EXPECT_EQ(library().cdGetReadOffset(kSlowDisc), 0);
    for (const int samples : {AudioLibrary::kMaxReadOffset, -AudioLibrary::kMaxReadOffset, -30, 0}) {
        EXPECT_EQ(library().cdSetReadOffset(kSlowDisc, samples), 1);
        EXPECT_EQ(library().errorGetCode(), kErrOk);
        EXPECT_EQ(library().cdGetReadOffset(kSlowDisc), samples);
    }
    EXPECT_EQ(library().cdSetReadOffset(kTextDisc, 6), 1);
    EXPECT_EQ(library().cdGetReadOffset(kTextDisc), 6);
    EXPECT_EQ(library().cdGetReadOffset(kSlowDisc), 0) << "the correction is the drive's own";
}

TEST_P(AudioLibraryContract, AReadOffsetShiftsWhatADriveReadsWithSilenceOutsideTheDisc)
{
    // The simulated drive's one track: sample i is the drive's sample i + N; before the disc's
    // start and past its lead-out there is silence.
    const std::string straight = readWholeTrack(library(), kSlowDisc, 0);
    ASSERT_EQ(straight.size(), std::size_t(trackBytes(kSlowDisc, 0)));
    for (const int samples : {-30, 6, 700}) {
        ASSERT_EQ(library().cdSetReadOffset(kSlowDisc, samples), 1);
        const std::string shifted = readWholeTrack(library(), kSlowDisc, 0);
        ASSERT_EQ(shifted.size(), straight.size()) << samples;
        const std::size_t bytes = std::size_t(std::abs(samples)) * 4;
        if (samples < 0) {
            EXPECT_EQ(shifted.substr(0, bytes), std::string(bytes, '\0')) << samples;
            EXPECT_TRUE(shifted.compare(bytes, std::string::npos, straight, 0, straight.size() - bytes) == 0)
                << samples;
        } else {
            EXPECT_TRUE(shifted.compare(0, shifted.size() - bytes, straight, bytes, std::string::npos) == 0) << samples;
            EXPECT_EQ(shifted.substr(shifted.size() - bytes), std::string(bytes, '\0')) << samples;
        }
    }
}

TEST_P(AudioLibraryContract, APlainImageIsReadWithoutTheCorrection)
{
    const std::string straight = readWholeTrack(library(), kTextDisc, 1);
    ASSERT_FALSE(straight.empty());
    ASSERT_EQ(library().cdSetReadOffset(kTextDisc, -588 * 3 - 7), 1);
    EXPECT_EQ(readWholeTrack(library(), kTextDisc, 1), straight);
}

TEST_P(AudioLibraryContract, ADriveReportsItsVendorAndModel)
{
    CdDriveIdentity identity;
    EXPECT_EQ(library().cdGetDriveIdentity(DWORD(images_.size()), &identity), 0);
    EXPECT_EQ(library().errorGetCode(), kErrDevice);
    EXPECT_EQ(library().cdGetDriveIdentity(kSlowDisc, nullptr), 0);
    EXPECT_EQ(library().errorGetCode(), kErrIllegalParam);
    ASSERT_EQ(library().cdGetDriveIdentity(kSlowDisc, &identity), 1);
    EXPECT_EQ(library().errorGetCode(), kErrOk);
    EXPECT_EQ(identity.vendor, "TAMBERLYN");
    EXPECT_EQ(identity.model, "SIMULATED DRIVE");
    EXPECT_EQ(library().cdGetDriveIdentity(kTextDisc, &identity), 0) << "a plain image reports nothing";
    EXPECT_EQ(library().errorGetCode(), kErrNotAvailable);
}

// The question a rip asks before it reads anything, answered as the start of the encoder would be.
TEST_P(AudioLibraryContract, AnEncoderProgramIsFoundOrFailsAsItsStartWould)
{
    if (fake_) {
        fake_->missingPrograms = {"nosuchencoder.exe"};
    } else {
        const std::string script = folder_.filePath(QStringLiteral("present.exe")).toStdString();
        std::ofstream(script) << "#!/bin/sh\ncat > /dev/null\n";
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    }
    EXPECT_EQ(library().encodeFindProgram("present.exe"), 1);
    EXPECT_EQ(library().errorGetCode(), kErrOk);
    EXPECT_EQ(library().encodeFindProgram("nosuchencoder.exe"), 0);
    EXPECT_EQ(library().errorGetCode(), kErrFileOpen);
    const HSTREAM stream = library().cdStreamCreate(kTextDisc, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(library().encodeStart(stream, {"nosuchencoder.exe -", "nosuchencoder.exe", {"-"}}, 0), 0u);
    EXPECT_EQ(library().errorGetCode(), kErrFileOpen);
    library().streamFree(stream);
    EXPECT_EQ(library().encodeFindProgram(""), 0);
    EXPECT_EQ(library().errorGetCode(), kErrIllegalParam);
}

INSTANTIATE_TEST_SUITE_P(Libraries, AudioLibraryContract, ::testing::Values(Library::System, Library::Double),
                         libraryName);

} // namespace
