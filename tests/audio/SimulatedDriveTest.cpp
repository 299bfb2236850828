// Virtual drives that behave like physical ones (NAME.drive.json): the side file's grammar, and the
// library reading through pace, stalls and damaged sectors: rips stay bit-exact where paranoia can
// repair, fail where it cannot, and playback neither stops for a stall nor for a bad sector.

#include "platform/audio/detail/SimulatedDrive.h"
#include "AlsaCapture.h"
#include "platform/audio/SystemAudioLibrary.h"

#include "discgen/DiscImage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace bass;
using namespace std::chrono_literals;

// --- the side file ------------------------------------------------------------------------------

TEST(DriveProfileTest, ReadsSpeedSpinUpAndEveryKindOfFault)
{
    std::string problem;
    const auto profile = cd::parseDriveProfile(R"({ "speed": 8, "spinup_ms": 1500, "faults": [
        { "from": 1200, "to": 1210, "fail": 3 },
        { "from": 5000, "to": 5000, "fail": -1 },
        { "from": 3000, "to": 3100, "jitter": 6, "times": 2 },
        { "from": 4000, "to": 4000, "stall_ms": 2000 } ] })",
                                               problem);
    ASSERT_TRUE(profile) << problem;
    EXPECT_EQ(profile->speed, 8.0);
    EXPECT_EQ(profile->spinupMs, 1500);
    ASSERT_EQ(profile->faults.size(), 4u);
    EXPECT_EQ(profile->faults[0].kind, cd::SimulatedFault::Kind::Fail);
    EXPECT_EQ(profile->faults[0].from, 1200);
    EXPECT_EQ(profile->faults[0].to, 1210);
    EXPECT_EQ(profile->faults[0].failures, 3);
    EXPECT_EQ(profile->faults[1].failures, -1);
    EXPECT_EQ(profile->faults[2].kind, cd::SimulatedFault::Kind::Jitter);
    EXPECT_EQ(profile->faults[2].jitterFrames, 6);
    EXPECT_EQ(profile->faults[2].times, 2);
    EXPECT_EQ(profile->faults[3].kind, cd::SimulatedFault::Kind::Stall);
    EXPECT_EQ(profile->faults[3].stallMs, 2000);
    EXPECT_EQ(profile->faults[3].times, 1);

    const auto empty = cd::parseDriveProfile("{}", problem);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->speed, 0.0);
    EXPECT_TRUE(empty->faults.empty());
    EXPECT_EQ(empty->readOffset, 0);
    EXPECT_EQ(empty->vendor, "TAMBERLYN");
    EXPECT_EQ(empty->model, "SIMULATED DRIVE");

    const auto drive = cd::parseDriveProfile(
        R"({ "read_offset": -1164, "vendor": "HL-DT-ST", "model": "DVDRAM GH24NSB0 " })", problem);
    ASSERT_TRUE(drive) << problem;
    EXPECT_EQ(drive->readOffset, -1164);
    EXPECT_EQ(drive->vendor, "HL-DT-ST");
    EXPECT_EQ(drive->model, "DVDRAM GH24NSB0 ");

    // The slowest drive there is, and the same key in two faults (each object has its own keys).
    const auto slowest = cd::parseDriveProfile(R"({ "speed": 0.1, "faults": [
        { "from": 1, "to": 1, "fail": 1 }, { "from": 2, "to": 2, "fail": 1 } ] })",
                                               problem);
    ASSERT_TRUE(slowest) << problem;
    EXPECT_EQ(slowest->speed, 0.1);
    EXPECT_EQ(slowest->faults.size(), 2u);
}

class MalformedDriveProfileTest : public ::testing::TestWithParam<const char*> { };

TEST_P(MalformedDriveProfileTest, IsRefusedWithAReason)
{
    std::string problem;
    EXPECT_FALSE(cd::parseDriveProfile(GetParam(), problem));
    EXPECT_FALSE(problem.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDriveProfileTest,
    ::testing::Values("", "{", "[]", "{\"speed\": \"8\"}", "{\"speed\": -1}", "{\"speed\": 1e-9}", "{\"speed\": 0.09}",
                      "{\"speed\": 8, \"speed\": 2}", "{\"speed\": 8, \"sp\\u0065ed\": 2}",
                      "{\"faults\": [{\"from\": 1, \"to\": 2, \"fail\": 1, \"to\": 3}]}", "{\"spinup_ms\": 1.5}",
                      "{\"faults\": {}}", "{\"faults\": [1]}", "{\"faults\": [{\"from\": 5, \"to\": 4, \"fail\": 1}]}",
                      "{\"faults\": [{\"from\": 5, \"fail\": 1}]}",
                      "{\"faults\": [{\"from\": 1, \"to\": 2, \"fail\": 0}]}",
                      "{\"faults\": [{\"from\": 1, \"to\": 2}]}",
                      "{\"faults\": [{\"from\": 1, \"to\": 2, \"fail\": 1, \"jitter\": 2}]}",
                      "{\"faults\": [{\"from\": 1, \"to\": 2, \"fail\": 1, \"times\": 2}]}",
                      "{\"faults\": [{\"from\": 1, \"to\": 2, \"jitter\": 0}]}",
                      "{\"faults\": [{\"from\": 1, \"to\": 2, \"fail\": 1, \"typo\": 1}]}", "{\"sped\": 8}",
                      "{\"read_offset\": 6.5}", "{\"read_offset\": \"6\"}", "{\"read_offset\": 44101}",
                      "{\"read_offset\": -44101}", "{\"vendor\": \"\"}", "{\"vendor\": \"NINECHARS\"}",
                      "{\"model\": \"SEVENTEEN CHARS!!\"}", "{\"model\": 5}", "{\"vendor\": \"TAB\\tX\"}",
                      "{\"read_offset\": 6, \"read_offset\": 6}"));

TEST(DriveProfileTest, AMalformedSideFileLeavesAPlainImageAndNamesItselfOnce)
{
    QTemporaryDir folder;
    const std::string image = folder.filePath("disc.cue").toStdString();
    std::ofstream(folder.filePath("disc.drive.json").toStdString()) << "{ \"speed\": 8, ";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(cd::SimulatedDrive::forImage(image), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("disc.drive.json"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // A drive that would take hours over a read, and a key given twice.
    for (const char* text : {"{ \"speed\": 1e-9 }", "{ \"speed\": 8, \"speed\": 2 }"}) {
        std::ofstream(folder.filePath("disc.drive.json").toStdString(), std::ios::trunc) << text;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(cd::SimulatedDrive::forImage(image), nullptr) << text;
        const std::string refused = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 1) << refused;
    }

    std::ofstream(folder.filePath("disc.drive.json").toStdString(), std::ios::trunc) << "{ \"speed\": 8 }";
    EXPECT_NE(cd::SimulatedDrive::forImage(image), nullptr);
    EXPECT_EQ(cd::SimulatedDrive::forImage(folder.filePath("other.cue").toStdString()), nullptr);
}

TEST(SimulatedDriveReads, NothingOutsideTheDiscAndTheDiscShiftedByTheReadOffset)
{
    // Beneath the drive: a disc of 10 sectors whose every sample holds its own number.
    constexpr lsn_t kLeadOut = 10;
    const cd::SectorRead below = [](void* buffer, lsn_t first, long count) -> long {
        if (first < 0 || first + count > kLeadOut)
            return -1;
        auto* samples = static_cast<std::uint32_t*>(buffer);
        for (long i = 0; i < count * 588; ++i)
            samples[i] = std::uint32_t(first * 588 + i);
        return count;
    };
    for (const int offset : {0, 6, -30, 1200}) {
        cd::DriveProfile profile;
        profile.readOffset = offset;
        cd::SimulatedDrive drive(profile);
        drive.discInserted(kLeadOut);
        std::vector<std::uint32_t> samples(4 * 588);
        EXPECT_EQ(drive.read(samples.data(), -1, 1, below), -1) << offset;
        EXPECT_EQ(drive.read(samples.data(), kLeadOut, 1, below), -1) << offset;
        EXPECT_EQ(drive.read(samples.data(), kLeadOut - 2, 4, below), 2) << "a read into the lead-out stops there";
        ASSERT_EQ(drive.read(samples.data(), 0, 4, below), 4) << offset;
        for (std::int64_t a = 0; a < 4 * 588; ++a) {
            const std::int64_t onDisc = a - offset; // reading sample a gives the disc's sample a - N
            const std::uint32_t expected = onDisc < 0 || onDisc >= kLeadOut * 588 ? 0 : std::uint32_t(onDisc);
            ASSERT_EQ(samples[std::size_t(a)], expected) << "sample " << a << ", offset " << offset;
        }
    }
}

// --- the library on a simulated drive -------------------------------------------------------

constexpr std::size_t kTrackSectors = 600; // 8 s a track; track n starts at LSN 600 * n

class SimulatedDriveTest : public ::testing::Test {
protected:
    // Writes a three-track disc of broadband noise with `profile` as its side file (none when
    // empty), then opens the library.
    void insert(const std::string& profile)
    {
        ASSERT_TRUE(folder_.isValid());
        for (std::uint32_t i = 0; i < 3; ++i)
            disc_.tracks.push_back({true, discgen::noiseSectors(kTrackSectors, 40 + i), {}, {}});
        discgen::writeCueImage(folder_.path().toStdString(), "damaged", disc_);
        if (!profile.empty())
            std::ofstream(folder_.filePath("damaged.drive.json").toStdString()) << profile;
        library_ = createSystemAudioLibrary(folder_.path().toStdString(), {folder_.path().toStdString()}, false);
        ASSERT_EQ(library_->cdGetTracks(0), 3);
    }

    std::string track(std::size_t index) const
    {
        const auto& sectors = disc_.tracks.at(index).sectors;
        return std::string(reinterpret_cast<const char*>(sectors.data()), sectors.size());
    }

    struct Rip {
        std::string pcm;
        bool failed = false;
        int error = kErrOk; // of the read that failed
        ReadReport report; // asked once the stream is freed, as the rip log does
        std::chrono::milliseconds took{0};
    };
    // Reads a decoding stream of `index` as the rippers do: until it stops or a read fails. A read
    // still waiting after `limit` is ended by freeing the stream (the rip then fails with
    // kErrHandle). `started` runs once the stream is there.
    Rip rip(DWORD index, std::chrono::milliseconds limit = 60s, const std::function<void()>& started = {},
            DWORD flags = kStreamDecodeAutoFree)
    {
        Rip result;
        const HSTREAM stream = library_->cdStreamCreate(0, index, flags);
        EXPECT_NE(stream, 0u);
        if (started)
            started();
        const auto start = std::chrono::steady_clock::now();
        library_->setWaitHook([&] {
            if (std::chrono::steady_clock::now() - start > limit)
                library_->streamFree(stream);
        });
        std::string buffer(20000, '\0');
        while (library_->channelIsActive(stream) != kActiveStopped) {
            const int n = library_->channelGetData(stream, buffer.data(), DWORD(buffer.size()));
            if (n <= 0) {
                result.failed = true;
                result.error = library_->errorGetCode();
                break;
            }
            result.pcm.append(buffer.data(), std::size_t(n));
        }
        result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        library_->setWaitHook({});
        library_->streamFree(stream);
        EXPECT_TRUE(library_->channelGetReadReport(stream, &result.report)) << library_->errorGetCode();
        return result;
    }

    QTemporaryDir folder_;
    discgen::DiscContent disc_;
    std::unique_ptr<AudioLibrary> library_;
};

// A drive that needs a correction of N samples (reading sample a gives the disc's sample a - N):
// set the correction and every track reads as the image, but for what lies outside the disc (the
// first track's first -N samples, the last track's last N), which is silence; without it, no track
// does.
class ReadOffsetTest : public SimulatedDriveTest, public ::testing::WithParamInterface<int> { };

TEST_P(ReadOffsetTest, TheMatchingCorrectionReadsEveryTrackAsTheImage)
{
    const int offset = GetParam();
    insert("{ \"read_offset\": " + std::to_string(offset) + " }");
    for (DWORD index = 0; index < 3; ++index) {
        const Rip uncorrected = rip(index);
        EXPECT_FALSE(uncorrected.failed);
        EXPECT_FALSE(uncorrected.pcm == track(index)) << "track " << index + 1 << " read without the correction";
    }
    ASSERT_EQ(library_->cdSetReadOffset(0, offset), 1);
    const std::size_t outside = std::size_t(std::abs(offset)) * 4;
    for (DWORD index = 0; index < 3; ++index) {
        std::string expected = track(index);
        if (offset < 0 && index == 0)
            std::fill_n(expected.begin(), outside, '\0');
        if (offset > 0 && index == 2)
            std::fill_n(expected.end() - std::ptrdiff_t(outside), outside, '\0');
        const Rip corrected = rip(index);
        EXPECT_FALSE(corrected.failed);
        EXPECT_EQ(corrected.pcm.size(), expected.size());
        EXPECT_TRUE(corrected.pcm == expected) << "track " << index + 1 << " with the correction " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, ReadOffsetTest, ::testing::Values(6, -30, 667, -1200),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return (param.param < 0 ? "Minus" : "Plus") + std::to_string(std::abs(param.param));
                         });

TEST_F(SimulatedDriveTest, ADriveReadsNothingBeforeTheDiscOrPastItsLeadOut)
{
    // Reading the last track with a correction that reaches past the lead-out: the simulated
    // drive is never asked for a sector there (it would fail the read), so the track completes.
    insert("{ \"read_offset\": 0 }");
    ASSERT_EQ(library_->cdSetReadOffset(0, 2000), 1);
    const Rip last = rip(2);
    EXPECT_FALSE(last.failed);
    EXPECT_EQ(last.report.skippedSectors, 0u);
    EXPECT_TRUE(last.pcm.substr(0, last.pcm.size() - 8000) == track(2).substr(8000));
    EXPECT_EQ(last.pcm.substr(last.pcm.size() - 8000), std::string(8000, '\0'));
}

TEST_F(SimulatedDriveTest, RepairedDamageRipsBitExactAndAnUnreadableSectorFailsOnlyItsTrack)
{
    insert(R"({ "faults": [
        { "from": 100, "to": 110, "fail": 3 },
        { "from": 300, "to": 340, "jitter": 6, "times": 1 },
        { "from": 900, "to": 900, "fail": -1 },
        { "from": 1300, "to": 1320, "jitter": 4, "times": 2 } ] })");

    const Rip first = rip(0);
    EXPECT_FALSE(first.failed);
    EXPECT_TRUE(first.pcm == track(0)) << "track 1 differs from the image";

    const Rip second = rip(1);
    EXPECT_TRUE(second.failed);
    EXPECT_LE(second.pcm.size(), 300 * discgen::kSectorBytes); // nothing from the bad sector on
    EXPECT_TRUE(second.pcm == track(1).substr(0, second.pcm.size())) << "what came before the bad sector differs";

    const Rip third = rip(2);
    EXPECT_FALSE(third.failed);
    EXPECT_TRUE(third.pcm == track(2)) << "track 3 differs from the image";
}

TEST_F(SimulatedDriveTest, ACleanTrackIsReadTwiceAndNothingAroundIt)
{
    // Paranoia verifies each sector by two reads; it has no reason to read the other tracks.
    insert("{}");
    for (DWORD index = 0; index < 3; ++index) {
        const auto before = cd::SimulatedDrive::totalActivity();
        const Rip clean = rip(index);
        const auto after = cd::SimulatedDrive::totalActivity();
        ASSERT_FALSE(clean.failed) << index;
        EXPECT_TRUE(clean.pcm == track(index)) << index;
        const double perSector = double(after.sectorsRead - before.sectorsRead) / double(kTrackSectors);
        EXPECT_GE(perSector, 1.0) << index;
        EXPECT_LE(perSector, 2.2) << index;
    }
}

TEST_F(SimulatedDriveTest, AFastPassReadsEachSectorOnceAndGoesOnOverWhatItCannotRead)
{
    // What the pass gets wrong is for its checksums to find: it neither repairs nor fails.
    insert(R"({ "faults": [
        { "from": 100, "to": 110, "jitter": 6, "times": 1 },
        { "from": 900, "to": 900, "fail": -1 } ] })");
    const auto fast = [this](DWORD index) { return rip(index, 60s, {}, kStreamDecodeAutoFree | kStreamFastRead); };

    const auto before = cd::SimulatedDrive::totalActivity();
    const Rip clean = fast(2);
    const auto after = cd::SimulatedDrive::totalActivity();
    ASSERT_FALSE(clean.failed);
    EXPECT_TRUE(clean.pcm == track(2));
    EXPECT_EQ(clean.report.mode, kReadFast);
    EXPECT_EQ(clean.report.skippedSectors, 0u);
    EXPECT_EQ(after.sectorsRead - before.sectorsRead, kTrackSectors);

    const Rip jittered = fast(0);
    EXPECT_FALSE(jittered.failed);
    EXPECT_EQ(jittered.pcm.size(), track(0).size());
    EXPECT_FALSE(jittered.pcm == track(0)) << "a pass without verification cannot see jitter";

    const Rip damaged = fast(1);
    EXPECT_FALSE(damaged.failed);
    ASSERT_EQ(damaged.pcm.size(), track(1).size());
    const std::size_t bad = 300 * discgen::kSectorBytes;
    EXPECT_TRUE(damaged.pcm.substr(0, bad) == track(1).substr(0, bad));
    EXPECT_EQ(damaged.pcm.substr(bad, discgen::kSectorBytes), std::string(discgen::kSectorBytes, '\0'));
    EXPECT_TRUE(damaged.pcm.substr(bad + discgen::kSectorBytes) == track(1).substr(bad + discgen::kSectorBytes));
    EXPECT_EQ(damaged.report.skippedSectors, 1u);
    EXPECT_EQ(damaged.report.firstUnreadableSector, 300u);
}

// A part of a track that can never be read: the read fails there, soon, with a read error that
// says where. (paranoia went on for ever where the track's first sector never read, or where the
// image ends early.)
struct UnreadableCase {
    const char* name;
    const char* profile; // the side file; empty for a plain image, read once
    DWORD track;
    std::uint64_t cutAt; // the image file is cut to this many sectors once the read has begun; 0: not
    std::uint64_t unreadable; // the first sector of the track that cannot be read
};

class UnreadablePartTest : public SimulatedDriveTest, public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(UnreadablePartTest, FailsTheTrackThereWithAReadError)
{
    const UnreadableCase& c = GetParam();
    insert(c.profile);
    // Cut after the disc was listed, before the track's stream reads anything: the stream starts
    // reading as soon as it is made, so a cut made after that would race its first reads.
    if (c.cutAt > 0)
        std::filesystem::resize_file(folder_.filePath("damaged.bin").toStdString(), c.cutAt * discgen::kSectorBytes);
    const Rip cut = rip(c.track, 30s);
    EXPECT_TRUE(cut.failed);
    EXPECT_EQ(cut.error, kErrCdRead);
    EXPECT_LT(cut.took, 20s);
    EXPECT_EQ(cut.report.firstUnreadableSector, c.unreadable);
    // Everything before it that was delivered is the track's, and nothing from the bad sector on.
    EXPECT_LE(cut.pcm.size(), c.unreadable * discgen::kSectorBytes);
    EXPECT_TRUE(cut.pcm == track(c.track).substr(0, cut.pcm.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadablePartTest,
    ::testing::Values(
        UnreadableCase{"FirstSectorOfATrack", R"({ "faults": [ { "from": 600, "to": 600, "fail": -1 } ] })", 1, 0, 0},
        UnreadableCase{"MiddleSector", R"({ "faults": [ { "from": 750, "to": 750, "fail": -1 } ] })", 1, 0, 150},
        UnreadableCase{"ImageCutShortInADrive", "{}", 1, 1000, 400},
        UnreadableCase{"PlainImageCutShort", "", 1, 1000, 400},
        UnreadableCase{"PlainImageCutShortAtATracksStart", "", 2, 1200, 0}),
    [](const ::testing::TestParamInfo<UnreadableCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SimulatedDriveTest, TheReadReportCountsReReadAndSkippedSectors)
{
    insert(R"({ "faults": [ { "from": 100, "to": 110, "fail": 3 }, { "from": 900, "to": 900, "fail": -1 } ] })");
    const Rip repaired = rip(0);
    EXPECT_FALSE(repaired.failed);
    EXPECT_EQ(repaired.report.mode, kReadSecure);
    EXPECT_GT(repaired.report.reReadSectors, 0u);
    EXPECT_LE(repaired.report.reReadSectors, 60u); // the damaged run and what paranoia read with it
    EXPECT_EQ(repaired.report.skippedSectors, 0u);

    const Rip unreadable = rip(1);
    EXPECT_TRUE(unreadable.failed);
    EXPECT_EQ(unreadable.report.skippedSectors, 1u);

    const Rip sound = rip(2);
    EXPECT_FALSE(sound.failed);
    EXPECT_EQ(sound.report.mode, kReadSecure);
    EXPECT_EQ(sound.report.reReadSectors, 0u);
    EXPECT_EQ(sound.report.skippedSectors, 0u);

    // The same disc as a plain image: read once, nothing to re-read.
    std::filesystem::remove(folder_.filePath("damaged.drive.json").toStdString());
    library_ = createSystemAudioLibrary(folder_.path().toStdString(), {folder_.path().toStdString()}, false);
    for (DWORD index = 0; index < 3; ++index) {
        const Rip plain = rip(index);
        EXPECT_FALSE(plain.failed) << index;
        EXPECT_EQ(plain.report.mode, kReadImageOnce) << index;
        EXPECT_EQ(plain.report.reReadSectors, 0u) << index;
        EXPECT_EQ(plain.report.skippedSectors, 0u) << index;
    }
}

TEST_F(SimulatedDriveTest, AReadWaitingForAStallRunsTheWaitHookWithTheLibraryFree)
{
    insert(R"({ "faults": [ { "from": 60, "to": 60, "stall_ms": 1500 } ] })");
    std::atomic<int> hookCalls{0};
    std::atomic<int> positionsAnswered{0};
    HSTREAM stream = 0;
    library_->setWaitHook([&] {
        ++hookCalls;
        // Another call of the library from inside the wait: it must not wait for the read.
        if (library_->channelGetPosition(stream) != QWORD(-1))
            ++positionsAnswered;
    });
    stream = library_->cdStreamCreate(0, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u);
    std::string pcm;
    std::string buffer(20000, '\0');
    while (library_->channelIsActive(stream) != kActiveStopped) {
        const int n = library_->channelGetData(stream, buffer.data(), DWORD(buffer.size()));
        ASSERT_GT(n, 0) << library_->errorGetCode();
        pcm.append(buffer.data(), std::size_t(n));
    }
    EXPECT_TRUE(pcm == track(0));
    // 1.5 s of stall at about 20 ms a call; generous bounds that only a frozen wait misses.
    EXPECT_GE(hookCalls.load(), 20);
    EXPECT_EQ(positionsAnswered.load(), hookCalls.load());
    library_->streamFree(stream);
}

TEST_F(SimulatedDriveTest, FreeingAStreamDuringAStallDoesNotWaitForTheRead)
{
    insert(R"({ "faults": [ { "from": 0, "to": 0, "stall_ms": 3000 } ] })");
    HSTREAM stream = library_->cdStreamCreate(0, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u);
    int hookCalls = 0;
    library_->setWaitHook([&] {
        if (++hookCalls == 5) {
            EXPECT_TRUE(library_->streamFree(stream));
        }
    });
    std::string buffer(20000, '\0');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(library_->channelGetData(stream, buffer.data(), DWORD(buffer.size())), -1);
    EXPECT_EQ(library_->errorGetCode(), kErrHandle);
    // The read of the freed stream is still stalling on its own thread; the caller is back long before.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
}

TEST_F(SimulatedDriveTest, ShuttingDownDoesNotWaitForAReadThatTheDriveHolds)
{
    insert(R"({ "faults": [ { "from": 0, "to": 0, "stall_ms": 60000 } ] })");
    const HSTREAM stream = library_->cdStreamCreate(0, 0, kStreamDecodeAutoFree);
    ASSERT_NE(stream, 0u);
    std::this_thread::sleep_for(200ms); // the reader thread is in the drive's read by now
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(library_->streamFree(stream));
    library_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// Playback: what is heard while the drive stalls, and where a sector cannot be read at all.
class SimulatedDrivePlaybackTest : public SimulatedDriveTest {
protected:
    // Plays track 1 to its end, sampling the heard position every 20 ms; returns the capture.
    std::string playFirstTrack(std::chrono::milliseconds& longestStandstill)
    {
        EXPECT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
        const HSTREAM stream = library_->cdStreamCreate(0, 0, kStreamPlayAutoFreeReplace);
        EXPECT_NE(stream, 0u);
        std::atomic<bool> ended{false};
        library_->channelSetSync(
            stream, kSyncEnd, 0, [&](HSYNC, DWORD, DWORD, DWORD) { ended = true; }, 0);
        EXPECT_TRUE(library_->streamPlay(stream, 1, 0));
        QWORD last = 0;
        auto lastMove = std::chrono::steady_clock::now();
        longestStandstill = 0ms;
        const auto deadline = lastMove + 30s;
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            const QWORD position = library_->channelGetPosition(stream);
            const auto now = std::chrono::steady_clock::now();
            if (position == QWORD(-1))
                break;
            if (position != last || position == 0) {
                last = position;
                lastMove = now;
            } else if (position < track(0).size()) {
                longestStandstill =
                    std::max(longestStandstill, std::chrono::duration_cast<std::chrono::milliseconds>(now - lastMove));
            }
        }
        EXPECT_TRUE(ended);
        // The stream has freed itself at its end; its report is still there.
        EXPECT_TRUE(library_->channelGetReadReport(stream, &heardReport_)) << library_->errorGetCode();
        EXPECT_TRUE(library_->free());
        return capture_.captured();
    }

    audiotest::AlsaCapture capture_;
    ReadReport heardReport_;
};

TEST_F(SimulatedDrivePlaybackTest, AOneSecondStallIsCoveredByTheLead)
{
    // The stall comes 4 s into the track, once the lead has been read.
    insert(R"({ "faults": [ { "from": 300, "to": 300, "stall_ms": 1000 } ] })");
    std::chrono::milliseconds standstill{};
    const std::string heard = playFirstTrack(standstill);
    EXPECT_TRUE(heard == track(0)) << "the sound heard is not the track";
    // The heard position never stood still for the stall (a gap would hold it for about 1 s).
    EXPECT_LT(standstill, 500ms);
}

TEST_F(SimulatedDrivePlaybackTest, ASectorThatCannotBeReadIsHeardAsSilenceAndPlayGoesOn)
{
    insert(R"({ "faults": [ { "from": 200, "to": 200, "fail": -1 } ] })");
    std::chrono::milliseconds standstill{};
    const std::string heard = playFirstTrack(standstill);
    std::string expected = track(0);
    std::fill_n(expected.begin() + 200 * discgen::kSectorBytes, discgen::kSectorBytes, '\0');
    ASSERT_EQ(heard.size(), expected.size());
    EXPECT_TRUE(heard == expected) << "only the bad sector may be silent";
    EXPECT_EQ(heardReport_.mode, kReadListening);
    EXPECT_EQ(heardReport_.skippedSectors, 1u);
}

} // namespace
