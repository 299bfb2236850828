// Command-line encoders started on a decoding stream: real lame and oggenc, the WAVE stream they
// are fed, program lookup, argument safety and failures.

#include "MediaProbe.h"
#include "TestImages.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/detail/EncoderProcess.h"
#include "platform/media/AudioFileProbe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace bass;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CommandLineEncoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(images_.isValid());
        ASSERT_TRUE(programFolder_.isValid());
        discs_ = audiotest::writeTestImages(images_.path().toStdString());
        library_ = createSystemAudioLibrary(programFolder(), {images_.path().toStdString()}, false);
    }

    std::string programFolder() const { return programFolder_.path().toStdString(); }

    // A shell script named `name` in the program folder.
    void writeScript(const std::string& name, const std::string& body)
    {
        const std::string path = programFolder() + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), 0755);
    }

    // Runs the converter's loop: a decoding stream read in 256 KiB chunks while the encoder runs.
    // Returns the PCM read and the result of stopping the encoder.
    std::pair<std::string, BOOL> convert(DWORD track, const EncoderCommand& command, bool expectStart = true)
    {
        const HSTREAM stream = library_->cdStreamCreate(0, track, kStreamDecodeAutoFree);
        EXPECT_NE(stream, 0u);
        const HENCODE encoder = library_->encodeStart(stream, command, 0);
        EXPECT_EQ(encoder != 0, expectStart) << library_->errorGetCode();
        std::string pcm, buffer(262144, '\0');
        while (library_->channelIsActive(stream)) {
            const int n = library_->channelGetData(stream, buffer.data(), DWORD(buffer.size()));
            if (n <= 0)
                break;
            pcm.append(buffer.data(), std::size_t(n));
        }
        const BOOL stopped = library_->encodeStop(stream);
        library_->streamFree(stream);
        return {pcm, stopped};
    }

    double trackSeconds(DWORD track) const { return double(discs_[0].disc.tracks[track].sectors.size()) / 176400.0; }

    QTemporaryDir images_;
    QTemporaryDir programFolder_;
    std::vector<audiotest::TestImage> discs_;
    std::unique_ptr<AudioLibrary> library_;
};

struct RealEncoder {
    const char* name;
    EncoderCommand (*command)(const std::string& output);
    const char* extension;
    const char* codec;
};

class RealEncoderTest : public CommandLineEncoderTest, public ::testing::WithParamInterface<RealEncoder> { };

TEST_P(RealEncoderTest, ProducesAFileOfTheTracksDuration)
{
    const RealEncoder& encoder = GetParam();
    const std::string output = programFolder() + "/Ripped Audio/TRACK3." + encoder.extension;
    std::filesystem::create_directories(programFolder() + "/Ripped Audio");
    const auto [pcm, stopped] = convert(2, encoder.command(output));
    EXPECT_TRUE(stopped) << library_->errorGetCode();
    EXPECT_EQ(pcm.size(), discs_[0].disc.tracks[2].sectors.size());
    const audiotest::MediaInfo info = audiotest::probeMedia(output);
    ASSERT_TRUE(info.opened) << output;
    EXPECT_EQ(info.codec, encoder.codec);
    EXPECT_NEAR(info.decodedSeconds, trackSeconds(2), 0.06);
    // The program's own check of an encoder's file before the track counts.
    const platform::DecodedAudio decoded = platform::decodeAudioFile(QString::fromStdString(output));
    EXPECT_TRUE(decoded.clean);
    EXPECT_EQ(decoded.sampleRate, 44100);
    EXPECT_NEAR(decoded.seconds(), trackSeconds(2), 0.06);
}

TEST_P(RealEncoderTest, AFileCutShortNeverPassesForTheWholeTrack)
{
    const RealEncoder& encoder = GetParam();
    const std::string output = programFolder() + "/TRACK3." + encoder.extension;
    convert(2, encoder.command(output));
    const auto size = std::filesystem::file_size(output);
    std::filesystem::resize_file(output, size * 6 / 10 + 7); // mid-frame, mid-page
    const platform::DecodedAudio decoded = platform::decodeAudioFile(QString::fromStdString(output));
    EXPECT_TRUE(!decoded.clean || decoded.seconds() < 0.7 * trackSeconds(2))
        << decoded.clean << " " << decoded.seconds();
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, RealEncoderTest,
    ::testing::Values(
        // The MP3 line as the program composes it, split into program and arguments.
        RealEncoder{"lame",
                    [](const std::string& out) {
                        return EncoderCommand{"lame.exe -b 128 - \"" + out + "\"", "lame.exe", {"-b", "128", "-", out}};
                    },
                    "mp3", "mp3"},
        // The OGG line given as text only: split as Windows splits a command line.
        RealEncoder{"oggenc",
                    [](const std::string& out) {
                        return EncoderCommand{"oggenc.exe --managed -b 128 -  -o \"" + out + "\"", "", {}};
                    },
                    "ogg", "vorbis"}),
    [](const ::testing::TestParamInfo<RealEncoder>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CommandLineEncoderTest, EncoderReceivesAWaveHeaderThenEveryByteRead)
{
    writeScript("capture.exe", "cat > \"$(dirname \"$0\")/stdin.raw\"\n");
    const auto [pcm, stopped] = convert(1, {"capture.exe", "capture.exe", {}});
    EXPECT_TRUE(stopped);
    const std::string received = readFile(programFolder() + "/stdin.raw");
    ASSERT_EQ(received.size(), 44 + pcm.size());
    const unsigned char expectedHeader[44] = {'R', 'I', 'F',  'F',  0xFF, 0xFF, 0xFF, 0xFF, 'W',  'A',  'V',
                                              'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                              2,   0,   0x44, 0xAC, 0,    0,    0x10, 0xB1, 2,    0,    4,
                                              0,   16,  0,    'd',  'a',  't',  'a',  0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(received.data(), expectedHeader, 44), 0);
    EXPECT_TRUE(received.substr(44) == pcm);
    EXPECT_TRUE(pcm == audiotest::trackBytes(discs_[0].disc, 1));
}

TEST_F(CommandLineEncoderTest, AFolderNameWithQuotesAndBlanksCannotAddAnArgument)
{
    writeScript("args.exe",
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\ncat > /dev/null\n");
    const std::string output = "/tmp/a \" -q 0 -o \"b/TRACK1.mp3";
    const auto [pcm, stopped] =
        convert(0, {"args.exe -b 128 - \"" + output + "\"", "args.exe", {"-b", "128", "-", output}});
    EXPECT_TRUE(stopped);
    EXPECT_EQ(readFile(programFolder() + "/args.txt"), "-b\n128\n-\n" + output + "\n");
}

TEST_F(CommandLineEncoderTest, CommandLineTextIsSplitAsWindowsSplitsIt)
{
    writeScript("args.exe",
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\ncat > /dev/null\n");
    const auto [pcm, stopped] =
        convert(0, {"args.exe --managed -b 192 -  -o \"C:\\Ripped Audio\\TRACK1.ogg\"", "", {}});
    EXPECT_TRUE(stopped);
    EXPECT_EQ(readFile(programFolder() + "/args.txt"), "--managed\n-b\n192\n-\n-o\nC:\\Ripped Audio\\TRACK1.ogg\n");
}

// Encoders that misbehave: the reads and the wait for the end keep calling the wait hook (the
// windows stay alive), and an encoder that makes no progress for the stall limit is ended and fails.
struct StuckEncoder {
    const char* name;
    const char* script;
};

class StuckEncoderTest : public CommandLineEncoderTest, public ::testing::WithParamInterface<StuckEncoder> {
protected:
    void SetUp() override
    {
        CommandLineEncoderTest::SetUp();
        EncoderProcess::setStallLimit(std::chrono::milliseconds(300));
    }
    void TearDown() override { EncoderProcess::setStallLimit(std::chrono::seconds(60)); }
};

TEST_P(StuckEncoderTest, IsEndedAfterTheStallLimitAndFailsWhileTheHookRuns)
{
    writeScript("lame.exe", GetParam().script);
    int hookCalls = 0;
    library_->setWaitHook([&hookCalls] { ++hookCalls; });
    const auto [pcm, stopped] = convert(1, {"lame.exe -b 128 - \"x.mp3\"", "lame.exe", {"-b", "128", "-", "x.mp3"}});
    EXPECT_FALSE(stopped);
    EXPECT_EQ(library_->errorGetCode(), kErrCreate);
    EXPECT_GT(hookCalls, 0);
    EXPECT_TRUE(pcm == audiotest::trackBytes(discs_[0].disc, 1)); // the track is still read through
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StuckEncoderTest,
    ::testing::Values(StuckEncoder{"NeverReads", "exec sleep 1000\n"},
                      StuckEncoder{"ReadsButNeverExits", "cat > /dev/null\nexec sleep 1000\n"},
                      StuckEncoder{"IgnoresTerminate", "trap '' TERM\ncat > /dev/null\nwhile :; do sleep 1; done\n"}),
    [](const ::testing::TestParamInfo<StuckEncoder>& testInfo) { return std::string(testInfo.param.name); });

// Stop while the encoder takes nothing: the program stops the stream from inside the wait hook,
// and the encoder is ended at once instead of at the stall limit.
TEST_F(CommandLineEncoderTest, StoppingTheStreamEndsAStuckEncoder)
{
    writeScript("lame.exe",
                "trap 'echo > \"$(dirname \"$0\")/terminated\"; kill $!; exit 1' TERM\nsleep 1000 &\nwait\n");
    const HSTREAM stream = library_->cdStreamCreate(0, 1, kStreamDecodeAutoFree);
    ASSERT_NE(library_->encodeStart(stream, {"lame.exe", "lame.exe", {}}, 0), 0u);
    int hookCalls = 0;
    library_->setWaitHook([&] {
        if (++hookCalls == 5)
            library_->channelStop(stream); // Stop confirmed
    });
    std::string buffer(262144, '\0');
    while (library_->channelIsActive(stream)
           && library_->channelGetData(stream, buffer.data(), DWORD(buffer.size())) > 0) { }
    EXPECT_EQ(library_->encodeStop(stream), 0);
    // At the stall limit (60 s) the hook would have run some 3,000 times.
    EXPECT_LT(hookCalls, 1000);
    EXPECT_TRUE(std::filesystem::exists(programFolder() + "/terminated"));
}

// Time the program spends inside the wait hook (a message box held open: the Stop question) is not
// the encoder's stall: a healthy encoder is not ended for it, while it is fed or while it finishes.
class HookTimeTest : public CommandLineEncoderTest {
protected:
    void TearDown() override { EncoderProcess::setStallLimit(std::chrono::seconds(60)); }
    std::string received() const { return readFile(programFolder() + "/stdin.raw"); }
};

TEST_F(HookTimeTest, WhileTheEncoderIsFed)
{
    EncoderProcess::setStallLimit(std::chrono::milliseconds(500));
    // Takes its input only after 2 s: the first block waits for room, and the hook runs meanwhile.
    writeScript("lame.exe", "sleep 2\nexec cat > \"$(dirname \"$0\")/stdin.raw\"\n");
    int longCalls = 0;
    library_->setWaitHook([&longCalls] {
        if (longCalls < 3) {
            ++longCalls;
            std::this_thread::sleep_for(std::chrono::milliseconds(700)); // longer than the stall limit
        }
    });
    const auto [pcm, stopped] = convert(1, {"lame.exe", "lame.exe", {}});
    EXPECT_EQ(longCalls, 3);
    EXPECT_TRUE(stopped) << library_->errorGetCode();
    EXPECT_EQ(received().size(), 44 + pcm.size());
}

TEST_F(HookTimeTest, WhileTheEncoderFinishes)
{
    EncoderProcess::setStallLimit(std::chrono::milliseconds(1500));
    writeScript("lame.exe", "cat > /dev/null\nsleep 2.5\n");
    const HSTREAM stream = library_->cdStreamCreate(0, 1, kStreamDecodeAutoFree);
    ASSERT_NE(library_->encodeStart(stream, {"lame.exe", "lame.exe", {}}, 0), 0u);
    std::string buffer(262144, '\0');
    while (library_->channelIsActive(stream)
           && library_->channelGetData(stream, buffer.data(), DWORD(buffer.size())) > 0) { }
    bool heldOpen = false;
    library_->setWaitHook([&heldOpen] {
        if (!heldOpen) {
            heldOpen = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2000)); // longer than the stall limit
        }
    });
    EXPECT_TRUE(library_->encodeStop(stream)) << library_->errorGetCode();
    EXPECT_TRUE(heldOpen);
    library_->streamFree(stream);
}

TEST_F(CommandLineEncoderTest, AMissingProgramFailsToStartWithACode)
{
    const HSTREAM stream = library_->cdStreamCreate(0, 0, kStreamDecodeAutoFree);
    EXPECT_EQ(library_->encodeStart(stream, {"nosuchencoder.exe -", "nosuchencoder.exe", {"-"}}, 0), 0u);
    EXPECT_EQ(library_->errorGetCode(), kErrFileOpen);
    char buffer[20000];
    EXPECT_GT(library_->channelGetData(stream, buffer, sizeof buffer), 0); // the track still reads
}

TEST_F(CommandLineEncoderTest, AnEncoderThatFailsLeavesItsCodeForTheNextErrorQuery)
{
    writeScript("broken.exe", "cat > /dev/null\nexit 3\n");
    const HSTREAM stream = library_->cdStreamCreate(0, 0, kStreamDecodeAutoFree);
    ASSERT_NE(library_->encodeStart(stream, {"broken.exe -", "broken.exe", {"-"}}, 0), 0u);
    char buffer[20000];
    while (library_->channelIsActive(stream))
        ASSERT_GT(library_->channelGetData(stream, buffer, sizeof buffer), 0);
    EXPECT_FALSE(library_->encodeStop(stream));
    EXPECT_TRUE(library_->streamFree(stream));
    EXPECT_EQ(library_->errorGetCode(), kErrCreate);
    EXPECT_EQ(library_->errorGetCode(), kErrOk);
}

// The question asked before a rip reads anything: found exactly where encodeStart would start it
// from (the program folder, then the PATH), and a program that is nowhere fails both alike.
TEST_F(CommandLineEncoderTest, FindProgramAnswersAsTheStartWouldFindIt)
{
    QTemporaryDir pathFolder;
    ASSERT_TRUE(pathFolder.isValid());
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", pathFolder.path().toLocal8Bit());

    EXPECT_FALSE(library_->encodeFindProgram("lame.exe"));
    EXPECT_EQ(library_->errorGetCode(), kErrFileOpen);
    const HSTREAM stream = library_->cdStreamCreate(0, 0, kStreamDecodeAutoFree);
    EXPECT_EQ(library_->encodeStart(stream, {"lame.exe -", "lame.exe", {"-"}}, 0), 0u);
    EXPECT_EQ(library_->errorGetCode(), kErrFileOpen);
    library_->streamFree(stream);

    // On the PATH without ".exe", or in the program folder with it.
    const std::string onPath = pathFolder.filePath(QStringLiteral("lame")).toStdString();
    std::ofstream(onPath) << "#!/bin/sh\ncat > /dev/null\n";
    EXPECT_FALSE(library_->encodeFindProgram("lame.exe")); // not executable
    ::chmod(onPath.c_str(), 0755);
    EXPECT_TRUE(library_->encodeFindProgram("lame.exe"));
    EXPECT_EQ(library_->errorGetCode(), kErrOk);
    EXPECT_FALSE(library_->encodeFindProgram("oggenc.exe"));
    writeScript("oggenc.exe", "cat > /dev/null\n");
    EXPECT_TRUE(library_->encodeFindProgram("oggenc.exe"));

    EXPECT_FALSE(library_->encodeFindProgram(""));
    EXPECT_EQ(library_->errorGetCode(), kErrIllegalParam);
    EXPECT_FALSE(library_->encodeFindProgram(nullptr));
    qputenv("PATH", savedPath);
}

TEST_F(CommandLineEncoderTest, ProgramFolderComesBeforeThePath)
{
    writeScript("lame.exe", "cat > /dev/null\ntouch \"$(dirname \"$0\")/local-lame-ran\"\n");
    const auto [pcm, stopped] = convert(0, {"lame.exe -", "lame.exe", {"-"}});
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(std::filesystem::exists(programFolder() + "/local-lame-ran"));
}

} // namespace
