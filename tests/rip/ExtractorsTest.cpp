// The extractors against the double: file layout, cancel, failures and their clean-up.
#include "errors/ErrorMessages.h"
#include "platform/flac/FlacEncoder.h"
#include "platform/movie/MovieControl.h"
#include "platform/wave/WavHeader.h"
#include "rip/RipFixture.h"
#include "support/FileTraps.h"
#include "support/FlacFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;
using testing_support::FileSizeLimit;
using testing_support::SmallDisk;

namespace {

// What readWav finds in a file. The size fields are read from the header itself and kept beside
// the measured `size`, so a test can check that the header tells the truth about the file.
struct WavFile {
    qint64 size = 0;
    quint32 riffSize = 0;
    quint32 dataSize = 0;
    QByteArray header;
    QByteArray pcm;
};

// Splits the file at byte 44, the length of the plain PCM header these tests expect. A file that
// cannot be opened gives the all-zero default, and one shorter than 44 bytes keeps zero in both
// header sizes, so a missing or cut file shows up as failed expectations on the sizes.
WavFile readWav(const QString& path)
{
    QFile file(path);
    WavFile wav;
    if (!file.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray bytes = file.readAll();
    wav.size = bytes.size();
    wav.header = bytes.left(44);
    wav.pcm = bytes.mid(44);
    // Each byte goes through quint8 first: a plain char of 0x80 or more could be negative and
    // would fill the upper bits with ones. The bytes 44 AC 00 00 give 0x0000AC44, which is 44100.
    const auto le32 = [&](int offset) {
        return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8
            | quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
    };
    // The highest index read below is 43, so the lambda must not run on fewer than 44 bytes.
    if (bytes.size() >= 44) {
        // In a 44-byte PCM header the RIFF chunk's size stands at offset 4 and the data chunk's
        // size at offset 40.
        wav.riffSize = le32(4);
        wav.dataSize = le32(40);
    }
    return wav;
}

// Shared ground for the extractor tests here. The derived parameterised fixtures add public
// accessors where their case lambdas, which stand outside the class, need the protected members.
class ExtractorsTest : public testing_support::RipFixture {
protected:
    // The extractors take zero-based track indexes, and the tests go up to index 9.
    void SetUp() override { startWithDisc(10); }
    // Gives the door calls in the order they were made. Tests expect the pair (0,2), (0,3) after
    // failures as well as successes, so a new early return in an extractor must still reach the
    // second call.
    std::vector<std::string> doorCalls() const { return audio.callsStartingWith("BASS_CD_Door"); }
    // Rips tracks 1 and 2 in `format` into `folder`, a disk that fills up: each track names the
    // full disk in its own box, before the completion box.
    void ripTwoTracksOntoAFullDisk(const QString& folder, int format)
    {
        setFolder(folder);
        selectFormat(format);
        check({0, 1});
        runJob();
        // Two track boxes and the completion box. A failed ASSERT leaves this helper only, not the
        // test that called it, so callers must look at HasFatalFailure() before they go on.
        ASSERT_EQ(boxes.shown.size(), 3u);
        for (int track : {0, 1})
            EXPECT_EQ(
                boxes.shown[std::size_t(track)].text,
                QStringLiteral("Error in routine : ExtractAudioTrackin module : frmDemo\r\nError #61\r\nDisk full"))
                << "track " << track + 1;
    }
};

// The plain success path for WAV, checked on three sides: the bytes on disk, the window's controls
// during and after the read, and the library calls that bracket it.
TEST_F(ExtractorsTest, AWholeTrackGivesItsBytesBehindTheHeader)
{
    bool disabledWhileReading = false;
    // One button starts out disabled so that the end of the rip can be told apart from enabling
    // everything: the controls must return to the state they had before, and this button must
    // still be off afterwards.
    window->commandButtons.cmdButton[cd::kButtonOpen]->setEnabled(false); // as for a drive that cannot open
    // The hook runs inside the extraction, after a block has been read, which is the moment to see
    // the controls as they are during a rip. Each read overwrites the flag, so the last one
    // decides.
    audio.afterGetData = [&](bass::HSTREAM) {
        disabledWhileReading = !window->trackPanel.frMain->isEnabled() && !window->Flash->isEnabled();
    };
    EXPECT_TRUE(window->ExtractAudioTrackToWav(0).completed);
    const WavFile wav = readWav(outputFile("TRACK1.WAV"));
    EXPECT_EQ(wav.size, kTrackBytes + 44);
    // The RIFF size leaves out the 8 bytes of the chunk's own id and size field: 44 - 8 = 36 on
    // top of the audio.
    EXPECT_EQ(wav.riffSize, quint32(kTrackBytes + 36));
    EXPECT_EQ(wav.dataSize, quint32(kTrackBytes));
    // The format fields from offset 20, little-endian: 1 for PCM, 2 channels, 44100 samples a
    // second, 176400 bytes a second, 4 bytes per sample frame and 16 bits per sample.
    EXPECT_EQ(wav.header.mid(20, 16).toHex(), QByteArray("0100020044ac000010b1020004001000"));
    // 997 shares no factor with 256, so successive probes land on different values of the
    // repeating 0 to 255 pattern while the loop stays short.
    for (int i = 0; i < wav.pcm.size(); i += 997)
        ASSERT_EQ(quint8(wav.pcm[i]), quint8(i & 0xFF)) << i; // every delivered byte, in order
    EXPECT_TRUE(disabledWhileReading);
    EXPECT_TRUE(window->trackPanel.frMain->isEnabled());
    EXPECT_FALSE(window->commandButtons.cmdButton[cd::kButtonOpen]->isEnabled());
    EXPECT_THAT(doorCalls(), ElementsAre("BASS_CD_Door(0,2)", "BASS_CD_Door(0,3)"));
    // The window keeps the handle after the stream is freed, and the double keeps its record of
    // the channel, so the release can still be looked up here.
    EXPECT_EQ(audio.channels[window->PlaybackChannel].freed, true);
}

TEST_F(ExtractorsTest, TrackIndexNineWritesTrackTen)
{
    // File names count from 1 while the index counts from 0; index 9 also shows that a two-digit
    // number is written in full.
    window->ExtractAudioTrackToWav(9);
    EXPECT_TRUE(QFile::exists(outputFile("TRACK10.WAV")));
}

TEST_F(ExtractorsTest, ACancelAfterTheFirstChunkLeavesAValidShortFile)
{
    // The flag goes up while the first block is being handed over. That block is still written
    // before the cancel takes effect, which gives 44 + 20,000 = 20,044 bytes, and the header must
    // describe this length rather than the whole track's.
    audio.afterGetData = [&](bass::HSTREAM) { window->CancelRequested = true; };
    EXPECT_FALSE(window->ExtractAudioTrackToWav(0).completed);
    const WavFile wav = readWav(outputFile("TRACK1.WAV"));
    EXPECT_EQ(wav.size, 20044);
    EXPECT_EQ(wav.riffSize, 20036u);
    EXPECT_EQ(wav.dataSize, 20000u);
    // The extractor clears the flag itself when it ends the track; left set, it would still be
    // there when the next extraction begins.
    EXPECT_FALSE(window->CancelRequested);
}

// Stop confirmed while a read waits for the drive: the read ends at once (the extractor's wait
// hook stops the stream), nothing the drive delivers after the Stop is kept, and the track ends as
// after any Stop: no box, a valid file of what was read (here nothing).
struct WaitingStopCase {
    const char* name;
    std::function<rip::TrackResult(frmMain&)> extract;
    // Takes the base fixture because this struct has to be complete before the test class that is
    // parameterised with it. The lambdas cast back to StopWhileAReadWaitsTest to reach its public
    // accessors.
    std::function<void(ExtractorsTest&)> checkNothingKept;
};

// Runs one scenario against three extractors. What counts as nothing kept differs by format, so
// that check belongs to the case and not to the test body.
class StopWhileAReadWaitsTest : public ExtractorsTest, public ::testing::WithParamInterface<WaitingStopCase> {
public:
    QString outputPath(const char* name) const { return outputFile(name); }
    fakes::FakeAudioLibrary& library() { return audio; }
};

TEST_P(StopWhileAReadWaitsTest, EndsTheTrackAsCancelled)
{
    // The first read waits long for the drive; the user's Yes to Stop arrives during that wait.
    audio.waitsPerRead = 50;
    // A zero timer does not fire here but when events are next processed, which is during the
    // read's wait. Calling StopRipping directly would set the stop before the wait had begun and
    // test another path. The window is the timer's context object, so the timer cannot fire after
    // the window is gone.
    audio.afterStreamCreate = [&](bass::HSTREAM) {
        QTimer::singleShot(0, window.get(), [&] { window->StopRipping(); });
    };
    const rip::TrackResult result = GetParam().extract(*window);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(window->CancelRequested);
    // Comes last, after the track has ended, since the WAV and FLAC checks read the finished file
    // from disk.
    GetParam().checkNothingKept(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Extractors, StopWhileAReadWaitsTest,
    ::testing::Values(WaitingStopCase{"Wav", [](frmMain& w) { return w.ExtractAudioTrackToWav(0); },
                                      [](ExtractorsTest& fixture) {
                                          const WavFile wav = readWav(
                                              static_cast<StopWhileAReadWaitsTest&>(fixture).outputPath("TRACK1.WAV"));
                                          // The header alone: the file was opened before the wait,
                                          // and no audio followed it.
                                          EXPECT_EQ(wav.size, 44);
                                          EXPECT_EQ(wav.dataSize, 0u);
                                      }},
                      WaitingStopCase{"Wma", [](frmMain& w) { return w.ExtractAudioTrackToWMA(0, 128000); },
                                      [](ExtractorsTest& fixture) {
                                          auto& library = static_cast<StopWhileAReadWaitsTest&>(fixture).library();
                                          // WMA is judged by the calls made to the library. No
                                          // block may reach the encoder, but the encoder had been
                                          // opened and so still needs its one close.
                                          EXPECT_TRUE(library.callsStartingWith("BASS_WMA_EncodeWrite").empty());
                                          EXPECT_EQ(library.callsStartingWith("BASS_WMA_EncodeClose").size(), 1u);
                                      }},
                      WaitingStopCase{"Flac", [](frmMain& w) { return w.ExtractAudioTrackToFlac(0); },
                                      [](ExtractorsTest& fixture) {
                                          const testing_support::FlacFile flac = testing_support::readFlac(
                                              static_cast<StopWhileAReadWaitsTest&>(fixture).outputPath("TRACK1.flac"));
                                          // An empty error text means that the file could be
                                          // decoded, so a FLAC file with no samples must still be
                                          // properly finished.
                                          EXPECT_EQ(flac.error, QString());
                                          EXPECT_EQ(flac.totalSamples, 0u);
                                      }}),
    [](const ::testing::TestParamInfo<WaitingStopCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ExtractorsTest, AStreamInactiveAtOnceGivesTheBareHeader)
{
    // The stream is created successfully and then made inactive before the first look at its
    // state, so the read loop has nothing to do.
    audio.afterStreamCreate = [&](bass::HSTREAM stream) { audio.channels[stream].state = bass::kActiveStopped; };
    window->ExtractAudioTrackToWav(0);
    const WavFile wav = readWav(outputFile("TRACK1.WAV"));
    EXPECT_EQ(wav.size, 44);
    // With no audio the RIFF size is only the rest of the header after its first 8 bytes, 44 - 8.
    EXPECT_EQ(wav.riffSize, 36u);
    EXPECT_EQ(wav.dataSize, 0u);
}

TEST_F(ExtractorsTest, NoStreamShowsThePlainBoxAndWritesNoFile)
{
    // Without a stream the extractor shows its own short message, not the routine-error box used
    // for file errors. The door calls are still expected as a pair, although nothing was read.
    audio.streamCreateFailure = bass::kErrNotAudioTrack;
    EXPECT_FALSE(window->ExtractAudioTrackToWav(0).completed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Unable to Create CD Stream!"));
    EXPECT_FALSE(QFile::exists(outputFile("TRACK1.WAV")));
    EXPECT_THAT(doorCalls(), ElementsAre("BASS_CD_Door(0,2)", "BASS_CD_Door(0,3)"));
}

TEST_F(ExtractorsTest, AMissingFolderShowsTheRoutineErrorAndCleansUp)
{
    // Neither folder level exists, so the output file cannot be created. By then the stream does
    // exist, which is why the test also checks that it was freed and the controls came back.
    setFolder(output.filePath(QStringLiteral("missing/deeper")));
    EXPECT_FALSE(window->ExtractAudioTrackToWav(0).completed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Error in routine : ExtractAudioTrackin module : frmDemo\r\nError #76\r\nPath not found"));
    EXPECT_TRUE(window->trackPanel.frMain->isEnabled());
    EXPECT_THAT(doorCalls(), ElementsAre("BASS_CD_Door(0,2)", "BASS_CD_Door(0,3)"));
    EXPECT_TRUE(audio.channels[window->PlaybackChannel].freed);
}

TEST_F(ExtractorsTest, AWriteFailureMidwayLeavesAValidShorterFile)
{
    {
        // The limit is 30,044 bytes. The first block brings the file to 20,044 and fits; the
        // second would bring it to 40,044 and cannot be written whole. The inner scope keeps the
        // limit to the extraction alone.
        FileSizeLimit limit(44 + 30000);
        EXPECT_FALSE(window->ExtractAudioTrackToWav(0).completed);
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Only the start of the text is fixed, so the test does not depend on which error number this
    // kind of write failure gets.
    EXPECT_THAT(boxes.shown[0].text.toStdString(),
                ::testing::StartsWith("Error in routine : ExtractAudioTrackin module : frmDemo\r\nError #"));
    const WavFile wav = readWav(outputFile("TRACK1.WAV"));
    // Both header sizes are compared with the real file size, not with a constant, because part of
    // the second block may have been written before the failure. The bounds below say only that
    // the first block survived and that the track is not whole.
    EXPECT_EQ(wav.dataSize, quint32(wav.size - 44));
    EXPECT_EQ(wav.riffSize, quint32(wav.size - 8));
    EXPECT_GE(wav.dataSize, 20000u);
    EXPECT_LT(wav.dataSize, quint32(kTrackBytes));
}

TEST_F(ExtractorsTest, AFullDiskIsNamedForEveryTrackAndFilesWithNothingInThemAreRemoved)
{
    const QString small = output.filePath(QStringLiteral("small"));
    // With 20,000-byte blocks, the first leaves the file at 20,044 bytes and the second would need
    // 40,044, more than the 32,768 the disk holds.
    const SmallDisk disk(small, 32768); // less than one track: the first fails part-way, the next at once
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    ripTwoTracksOntoAFullDisk(small, settings::kFormatWav);
    if (HasFatalFailure())
        return;
    const WavFile first = readWav(small + QStringLiteral("/TRACK1.WAV"));
    // Track 1's part stays on the disk as a valid WAV file and goes on taking up the space, so
    // track 2 has no room for any audio and its file must not remain.
    EXPECT_GT(first.dataSize, 0u);
    EXPECT_EQ(first.dataSize, quint32(first.size - 44));
    EXPECT_FALSE(QFile::exists(small + QStringLiteral("/TRACK2.WAV")));
}

// --- FLAC --------------------------------------------------------------------------------------------

// The bytes the double delivers for the first `count` bytes of a track.
QByteArray deliveredBytes(int count)
{
    // Byte i holds the low 8 bits of i, counted from the start of the track: byte 255 is 0xFF and
    // byte 256 is 0 again. The WAV test checks the same pattern.
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(i & 0xFF);
    return bytes;
}

// FLAC stores the MD5 of the unencoded samples, which for 16-bit stereo are the interleaved
// little-endian bytes. The hash of what the stream delivered can therefore be compared directly
// with the one in the file.
QByteArray md5Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// The block size is visible in the finished file, so it serves as proof that the level chosen in
// the window reached the encoder. It separates level 0 from the other two; levels 5 and 8 share
// the value 4096.
struct FlacLevelCase {
    int level;
    unsigned maxBlockSize; // libFLAC's block size at that level
};

class FlacLevelTest : public ExtractorsTest, public ::testing::WithParamInterface<FlacLevelCase> { };

// Compares the decoded audio with the delivered bytes and also checks the stored MD5, so a wrong
// checksum over right audio would be caught too.
TEST_P(FlacLevelTest, AWholeTrackDecodesToTheDeliveredBytesWithTheirMd5)
{
    bool disabledWhileReading = false;
    audio.afterGetData = [&](bass::HSTREAM) { disabledWhileReading = !window->trackPanel.frMain->isEnabled(); };
    // The list's index is used as the compression level itself, so the entries must stay in level
    // order, starting at 0.
    window->formatPanel.cmbFLACLevel->setCurrentIndex(GetParam().level);
    // Index 2 is used so that the zero-based number in the stream call and the 3 in TRACK3.flac
    // can be told apart from a fixed first track.
    EXPECT_TRUE(window->ExtractAudioTrackToFlac(2).completed);
    EXPECT_TRUE(boxes.shown.empty());
    const testing_support::FlacFile flac = testing_support::readFlac(outputFile("TRACK3.flac"));
    ASSERT_EQ(flac.error, QString());
    EXPECT_EQ(flac.channels, 2u);
    EXPECT_EQ(flac.bitsPerSample, 16u);
    EXPECT_EQ(flac.sampleRate, 44100u);
    // FLAC counts a sample once for both channels: 2 channels of 2 bytes make 4 bytes per sample.
    EXPECT_EQ(flac.totalSamples, std::uint64_t(kTrackBytes / 4));
    EXPECT_EQ(flac.maxBlockSize, GetParam().maxBlockSize);
    const QByteArray expected = deliveredBytes(kTrackBytes);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both byte arrays when they
    // differ.
    EXPECT_TRUE(flac.pcm == expected) << "the decoded audio is not what the stream delivered";
    EXPECT_EQ(flac.md5.toHex(), md5Of(expected).toHex());
    EXPECT_TRUE(disabledWhileReading);
    EXPECT_TRUE(window->trackPanel.frMain->isEnabled());
    EXPECT_THAT(doorCalls(), ElementsAre("BASS_CD_Door(0,2)", "BASS_CD_Door(0,3)"));
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), ElementsAre("BASS_CD_StreamCreate(0,2,2359296)"));
    EXPECT_EQ(audio.callsStartingWith("BASS_ChannelGetData").size(), 3u); // 20,000-byte blocks
    EXPECT_TRUE(audio.channels[window->PlaybackChannel].freed);
}

INSTANTIATE_TEST_SUITE_P(Levels, FlacLevelTest,
                         ::testing::Values(FlacLevelCase{0, 1152}, FlacLevelCase{5, 4096}, FlacLevelCase{8, 4096}),
                         [](const auto& testInfo) { return "Level" + std::to_string(testInfo.param.level); });

TEST_F(ExtractorsTest, AFlacCancelAfterTheFirstBlockFinishesAValidShorterFile)
{
    // As in the WAV cancel test, the block just read is kept. One block is 20,000 bytes, at 4
    // bytes per sample 5,000 samples, and both the length and the MD5 in the file must be for
    // those alone.
    audio.afterGetData = [&](bass::HSTREAM) { window->CancelRequested = true; };
    EXPECT_FALSE(window->ExtractAudioTrackToFlac(0).completed);
    EXPECT_TRUE(boxes.shown.empty());
    const testing_support::FlacFile flac = testing_support::readFlac(outputFile("TRACK1.flac"));
    ASSERT_EQ(flac.error, QString());
    EXPECT_EQ(flac.totalSamples, 5000u); // what was read, not the track's length
    EXPECT_TRUE(flac.pcm == deliveredBytes(20000));
    EXPECT_EQ(flac.md5.toHex(), md5Of(deliveredBytes(20000)).toHex());
    EXPECT_FALSE(window->CancelRequested);
}

TEST_F(ExtractorsTest, AFlacStreamInactiveAtOnceGivesAnEmptyValidFile)
{
    audio.afterStreamCreate = [&](bass::HSTREAM stream) { audio.channels[stream].state = bass::kActiveStopped; };
    // A stream that has ended by itself counts as a track read to its end, so the result is
    // completed even with no samples. The cancel test above expects false although its file holds
    // audio.
    EXPECT_TRUE(window->ExtractAudioTrackToFlac(0).completed);
    const testing_support::FlacFile flac = testing_support::readFlac(outputFile("TRACK1.flac"));
    EXPECT_EQ(flac.error, QString());
    EXPECT_EQ(flac.totalSamples, 0u);
    EXPECT_TRUE(flac.pcm.isEmpty());
}

// One way to fail: `arrange` breaks a single thing before the rip starts, and the shared test body
// checks the box and the clean-up.
struct FlacFailureCase {
    const char* name;
    std::function<void(ExtractorsTest&)> arrange;
    const char* box; // the box's text; "<12>" stands for the library's text of error 12
};

// The accessors are public because the `arrange` lambdas stand outside the class, where the
// fixture's protected members cannot be reached.
class FlacFailureTest : public ExtractorsTest, public ::testing::WithParamInterface<FlacFailureCase> {
public:
    void setFolderTo(const QString& folder) { setFolder(folder); }
    fakes::FakeAudioLibrary& library() { return audio; }
    QString outputPath(const char* name) const { return outputFile(name); }
};

TEST_P(FlacFailureTest, ShowsItsBoxCleansUpAndLeavesNoFile)
{
    GetParam().arrange(*this);
    EXPECT_FALSE(window->ExtractAudioTrackToFlac(0).completed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    QString box = QString::fromLatin1(GetParam().box);
    box.replace(QStringLiteral("<12>"), errors::BassErrorText(bass::kErrNoCd));
    EXPECT_EQ(boxes.shown[0].text, box);
    // Looks for files under any name, not just TRACK1.flac, so one left under a working name in
    // this folder would be noticed too.
    EXPECT_TRUE(QDir(output.path()).entryList(QDir::Files).isEmpty()) << "a file of a failed track is left";
    EXPECT_TRUE(window->trackPanel.frMain->isEnabled());
    EXPECT_THAT(doorCalls(), ElementsAre("BASS_CD_Door(0,2)", "BASS_CD_Door(0,3)"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FlacFailureTest,
    ::testing::Values(FlacFailureCase{"NoStream",
                                      [](ExtractorsTest& fixture) {
                                          // The code given here does not appear in the FLAC box,
                                          // whose text is the plain one. The WMA extractor, given
                                          // the same failure, adds the code to its message.
                                          static_cast<FlacFailureTest&>(fixture).library().streamCreateFailure = 17;
                                      },
                                      "Unable to Create CD Stream!"},
                      FlacFailureCase{
                          "MissingFolder",
                          [](ExtractorsTest& fixture) {
                              auto& test = static_cast<FlacFailureTest&>(fixture);
                              // The folder is placed below the test's own output folder, so the
                              // search for leftovers in the shared test still looks in the right
                              // place.
                              test.setFolderTo(test.outputPath("missing/deeper"));
                          },
                          "Error in routine : ExtractAudioTrackin module : frmDemo\r\nError #76\r\nPath not found"},
                      FlacFailureCase{"ReadErrorMidway",
                                      [](ExtractorsTest& fixture) {
                                          // Reads fail from byte 20,000 on, so the first block is
                                          // encoded and the second read fails. The place named in
                                          // the box follows from that offset: 20,000 / 2352 bytes
                                          // per sector is 8.5, so sector 8, and 20,000 / 176,400
                                          // bytes per second is about 0.11 s, so 00:00.
                                          static_cast<FlacFailureTest&>(fixture).library().readFailsFrom = 20000;
                                      },
                                      "Error in routine : ExtractAudioTrackin module : frmDemo\r\nError #39\r\n"
                                      "Read error at 00:00 of the track, sector 8 of the disc"}),
    [](const ::testing::TestParamInfo<FlacFailureCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ExtractorsTest, AFlacWriteFailureMidwayRemovesTheFile)
{
    // The file may grow past the stream's header (written when the encoder opens), not further:
    // the first block of audio fails to go out.
    qint64 headerBytes = 0;
    {
        // The header is measured with a probe encoder, not written down as a number, because its
        // length depends on the metadata libFLAC puts in, including the library's own version
        // text.
        QTemporaryDir probeFolder;
        platform::FlacEncoder probe;
        ASSERT_TRUE(probe.open(probeFolder.filePath(QStringLiteral("probe.flac")), 5, 0));
        // The one file the encoder is writing, whatever its name while unfinished.
        const QFileInfoList files = QDir(probeFolder.path()).entryInfoList(QDir::Files);
        // With exactly one file in the folder, its size can be taken without knowing the name the
        // encoder works under.
        ASSERT_EQ(files.size(), 1);
        headerBytes = files[0].size();
        // Discarding drops the probe without finishing it, and the check that follows shows that
        // this removes its file as well.
        probe.discard();
        ASSERT_TRUE(QDir(probeFolder.path()).isEmpty()); // not finished: removed
    }
    ASSERT_GT(headerBytes, 0);
    {
        // One byte beyond the header lets the encoder open but leaves no room for an audio frame,
        // so the failure falls on encoding and not on opening.
        FileSizeLimit limit(rlim_t(headerBytes + 1));
        EXPECT_FALSE(window->ExtractAudioTrackToFlac(0).completed);
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Error in routine : ExtractAudioTrackin module : frmDemo\r\nError #61\r\nDisk full"));
    // A failed FLAC track leaves no file at all, whereas the WAV extractor keeps the valid part it
    // had written.
    EXPECT_FALSE(QFile::exists(outputFile("TRACK1.flac")));
    EXPECT_EQ(audio.callsStartingWith("BASS_ChannelGetData").size(), 1u); // it failed on the first block
    EXPECT_TRUE(audio.channels[window->PlaybackChannel].freed);
}

TEST_F(ExtractorsTest, AFullDiskFailsEveryFlacTrackAndLeavesNoFile)
{
    const QString small = output.filePath(QStringLiteral("small"));
    const SmallDisk disk(small, 32768);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    {
        // Unbuffered, so that the result of each write is the disk's own answer. With a buffer,
        // write() could report success for data that does not fit.
        QFile filler(small + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Ends at the first write that comes back short or fails, which is when the disk is full.
        // The file stays after it is closed, so no space is given back before the rip.
        while (filler.write(block) == block.size()) { }
    }
    ripTwoTracksOntoAFullDisk(small, settings::kFormatFlac);
    if (HasFatalFailure())
        return;
    // Tracks that failed are counted apart from those ripped, and the summary names both.
    EXPECT_EQ(completion(),
              QStringLiteral("0 Tracks have been Ripped to ") + small + QStringLiteral("\r\n2 tracks failed"));
    // Filtered by extension because the filler is still in the folder and is meant to be there.
    EXPECT_EQ(QDir(small).entryList({QStringLiteral("*.flac")}, QDir::Files), QStringList{});
}

// --- WMA ---------------------------------------------------------------------------------------------

// WMA files carry the texts every format carries (the track list's artist, album and titles, the
// Genre and Year boxes) and the three WMA-only boxes the user filled; boxes left at their label
// words write nothing.
TEST_F(ExtractorsTest, WmaSetsTheTracksTagsAndTheFilledWmaBoxesThenEndsThem)
{
    // This one edit is expected in two tags, Author and WM/AlbumArtist, since no track has been
    // given an artist of its own here.
    window->discTexts().editArtist(QStringLiteral("The Lamps"));
    // The artist comes from the track list, so what is typed in this box must not appear in any
    // tag; the text is chosen to be easy to spot if it does.
    window->formatPanel.txtWMATags[settings::kWmaArtistBox]->setText(QStringLiteral("Not Written"));
    window->formatPanel.txtWMATags[settings::kWmaDescriptionBox]->setText(QStringLiteral("Live at home"));
    EXPECT_TRUE(window->ExtractAudioTrackToWMA(4, 192000).completed);
    const std::string path = output.filePath(QStringLiteral("TRACK5.WMA")).toStdString();
    EXPECT_THAT(audio.callsStartingWith("BASS_WMA_EncodeOpenFile"),
                ElementsAre("BASS_WMA_EncodeOpenFile(44100,65536,192000,\"" + path + "\")"));
    const std::vector<std::string> tagCalls = audio.callsStartingWith("BASS_WMA_EncodeSetTag");
    // Four tags and the call that ends them. The order is part of the test, and only the end of
    // each text is compared because the encoder's handle stands before it.
    ASSERT_EQ(tagCalls.size(), 5u);
    EXPECT_THAT(tagCalls[0], ::testing::EndsWith(",\"Author\",\"The Lamps\")"));
    EXPECT_THAT(tagCalls[1], ::testing::EndsWith(",\"Description\",\"Live at home\")"));
    EXPECT_THAT(tagCalls[2], ::testing::EndsWith(",\"WM/AlbumArtist\",\"The Lamps\")"));
    EXPECT_THAT(tagCalls[3], ::testing::EndsWith(",\"WM/TrackNumber\",\"5\")"));
    EXPECT_THAT(tagCalls[4], ::testing::EndsWith(",\"\",\"\")"));
    // One write for each block read; a track of this length takes three 20,000-byte reads.
    EXPECT_EQ(audio.callsStartingWith("BASS_WMA_EncodeWrite").size(), 3u);
    EXPECT_EQ(audio.callsStartingWith("BASS_WMA_EncodeClose").size(), 1u);
}

TEST_F(ExtractorsTest, WmaWithTagsOffOnlyEndsTheTags)
{
    window->formatPanel.chkWMAFileTags->setChecked(false);
    window->ExtractAudioTrackToWMA(0, 128000);
    const std::vector<std::string> tagCalls = audio.callsStartingWith("BASS_WMA_EncodeSetTag");
    // Switching the tags off removes the tags but not the ending call, which is made either way.
    ASSERT_EQ(tagCalls.size(), 1u);
    EXPECT_THAT(tagCalls[0], ::testing::EndsWith(",\"\",\"\")"));
}

// The WMA boxes show the library's error code, so each case pairs the code it provokes with the
// text it must produce.
struct WmaFailureCase {
    const char* name;
    std::function<void(fakes::FakeAudioLibrary&)> arrange;
    int bitrate;
    const char* text;
    // How often the encoder must be closed: 0 when it was never opened, 1 when it was opened and
    // failed later. A close without an open would be as wrong as a missing one.
    size_t closes;
};

class WmaFailureTest : public ExtractorsTest, public ::testing::WithParamInterface<WmaFailureCase> { };

TEST_P(WmaFailureTest, ShowsTheErrorCodeBoxAndCleansUp)
{
    GetParam().arrange(audio);
    // The bitrate is part of the case because an unsupported one is itself a failure; that case
    // needs nothing arranged in the double.
    EXPECT_FALSE(window->ExtractAudioTrackToWMA(0, GetParam().bitrate).completed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(GetParam().text));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Error"));
    EXPECT_EQ(audio.callsStartingWith("BASS_WMA_EncodeClose").size(), GetParam().closes);
    EXPECT_TRUE(window->trackPanel.frMain->isEnabled());
    EXPECT_THAT(doorCalls(), ElementsAre("BASS_CD_Door(0,2)", "BASS_CD_Door(0,3)"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WmaFailureTest,
    ::testing::Values(WmaFailureCase{"NoStream", [](fakes::FakeAudioLibrary& a) { a.streamCreateFailure = 17; }, 128000,
                                     "Unable to Create CD Stream!\r\n\r\nError Code : 17", 0},
                      WmaFailureCase{"RefusedBitrate", [](fakes::FakeAudioLibrary&) {}, 12345,
                                     "An error occured while opening output file.\r\n\r\nError Code : 37", 0},
                      WmaFailureCase{"RefusedData", [](fakes::FakeAudioLibrary& a) { a.wmaWriteFailure = 6; }, 128000,
                                     "An error occured while encoding WMA data.\r\n\r\nError Code : 6", 1}),
    [](const ::testing::TestParamInfo<WmaFailureCase>& testInfo) { return std::string(testInfo.param.name); });

// A WMA file that the disk cannot take, while encoding or in the close that completes it: the
// routine-error box names the full disk, the track failed (the library removes the file).
struct WmaFileFailureCase {
    const char* name;
    bool whileEncoding; // else only in the close
    // The number is mapped to one of the program's own errors before it is shown: ENOSPC and
    // EDQUOT both give 61, EIO gives 75.
    int error; // the system's error number behind it
    const char* box;
    // Tells when the failure struck: 1 if the first write already failed and encoding stopped
    // there, 3 if all blocks were taken and only the close failed.
    std::size_t writes; // WMA writes made
};

class WmaFileFailureTest : public ExtractorsTest, public ::testing::WithParamInterface<WmaFileFailureCase> { };

// The conditional picks one of the double's two error fields and sets only that one, so exactly
// one stage fails in each case.
TEST_P(WmaFileFailureTest, ShowsTheRoutineErrorAndFailsTheTrack)
{
    (GetParam().whileEncoding ? audio.wmaWriteFileError : audio.wmaCloseFileError) = GetParam().error;
    const rip::TrackResult result = window->ExtractAudioTrackToWMA(0, 128000);
    EXPECT_FALSE(result.completed);
    // A full disk must count as a failure and not as a stop by the user, because the two are
    // reported in different fields of the result.
    EXPECT_FALSE(result.cancelled);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.toStdString(), GetParam().box);
    EXPECT_EQ(audio.callsStartingWith("BASS_WMA_EncodeWrite").size(), GetParam().writes);
    // The close is made once in both situations: it still follows a failed write, and it is not
    // tried again when it fails itself.
    EXPECT_EQ(audio.callsStartingWith("BASS_WMA_EncodeClose").size(), 1u);
    EXPECT_TRUE(window->trackPanel.frMain->isEnabled());
    EXPECT_THAT(doorCalls(), ElementsAre("BASS_CD_Door(0,2)", "BASS_CD_Door(0,3)"));
    EXPECT_FALSE(window->CancelRequested);
}

// The routine named in the box is the WMA one, unlike the WAV and FLAC extractors, which share a
// name. A used-up quota is reported as a full disk, while an input/output error gets its own
// message.
INSTANTIATE_TEST_SUITE_P(
    Failures, WmaFileFailureTest,
    ::testing::Values(WmaFileFailureCase{"DiskFullWhileEncoding", true, ENOSPC,
                                         "Error in routine : ExtractAudioTrackToWMAin module : frmDemo\r\n"
                                         "Error #61\r\nDisk full",
                                         1},
                      WmaFileFailureCase{"DiskFullInTheClose", false, ENOSPC,
                                         "Error in routine : ExtractAudioTrackToWMAin module : frmDemo\r\n"
                                         "Error #61\r\nDisk full",
                                         3},
                      WmaFileFailureCase{"QuotaInTheClose", false, EDQUOT,
                                         "Error in routine : ExtractAudioTrackToWMAin module : frmDemo\r\n"
                                         "Error #61\r\nDisk full",
                                         3},
                      WmaFileFailureCase{"InputOutputErrorWhileEncoding", true, EIO,
                                         "Error in routine : ExtractAudioTrackToWMAin module : frmDemo\r\n"
                                         "Error #75\r\nPath/File access error",
                                         1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Command-line encoders -------------------------------------------------------------------------

TEST_F(ExtractorsTest, ConverterRestartsTheLibraryFeedsTheEncoderAndLogsNothingOnSuccess)
{
    // Stands for a stream left from earlier playback. The converter has to stop and free it before
    // it shuts the library down, which is what the first three expected calls say.
    window->PlaybackChannel = 7;
    const QString out = output.filePath(QStringLiteral("TRACK3.mp3"));
    EXPECT_TRUE(
        window->Converter(QStringLiteral("2"), QStringLiteral("MP3V"), QStringLiteral("160"), out, true).completed);
    // Read only after the run, because the converter replaces the 7 with the handle of the stream
    // it creates.
    const std::string h = std::to_string(window->PlaybackChannel);
    // The order matters: the old stream goes before the library is freed, the library is started
    // again before the new stream is created, and the encoder needs that stream's handle.
    std::vector<std::string> expected{"BASS_ChannelStop(7)",
                                      "BASS_StreamFree(7)",
                                      "BASS_Free()",
                                      "BASS_Init(1,44100,0,\"window\",null)",
                                      "BASS_SetConfig(9,0)",
                                      "BASS_CD_StreamCreate(0,2,2359296)",
                                      "BASS_Encode_Start(" + h + ",lame.exe --abr 160 - \"" + out.toStdString()
                                          + "\",0)"};
    // Compares only as many calls as are listed; the reads and the shutdown that follow are
    // checked separately below.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), audio.calls.begin()))
        << ::testing::PrintToString(audio.calls);
    // This path reads up to 262,144 bytes at a time, not 20,000, so one read takes in the whole
    // short track.
    EXPECT_THAT(audio.callsStartingWith("BASS_ChannelGetData"), ElementsAre("BASS_ChannelGetData(" + h + ",262144)"));
    // The last three calls: the encoder is stopped while its stream still exists, then the stream
    // is freed, then the library.
    const std::vector<std::string> tail(audio.calls.end() - 3, audio.calls.end());
    EXPECT_THAT(tail, ElementsAre("BASS_Encode_Stop(" + h + ")", "BASS_StreamFree(" + h + ")", "BASS_Free()"));
    // The encoder writes a new file beside the track's, which takes the track's name once it decodes.
    ASSERT_EQ(audio.lastEncoderArguments.size(), 4u);
    // The arguments the encoder really receives differ from the logged command line in the last
    // one only: the log shows the track's name, the encoder gets the working name.
    EXPECT_EQ(std::vector<std::string>(audio.lastEncoderArguments.begin(), audio.lastEncoderArguments.end() - 1),
              (std::vector<std::string>{"--abr", "160", "-"}));
    const std::string written = audio.lastEncoderArguments.back();
    EXPECT_THAT(written, ::testing::StartsWith(out.toStdString() + "."));
    EXPECT_THAT(written, ::testing::EndsWith(".part"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(written)));
    // The double's encoder writes what it is fed as a WAVE file whatever the extension says, so
    // the size is a 44-byte header and the track's audio.
    EXPECT_EQ(QFileInfo(out).size(), 44 + kTrackBytes);
    // Hidden files are listed as well, so a working file left under a dotted name would be seen.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TRACK3.mp3")});
    EXPECT_FALSE(QFile::exists(programFolder.filePath(QStringLiteral("Errors.log"))));
}

TEST_F(ExtractorsTest, AConverterCancelEndsTheTrackAndClearsTheFlag)
{
    // At 262,144 bytes a read this length would take four reads, so a single recorded read proves
    // that the cancel ended the loop and not the end of the track.
    audio.drives[0].trackLengths[0] = 1000000;
    audio.afterGetData = [&](bass::HSTREAM) { window->CancelRequested = true; };
    EXPECT_FALSE(window
                     ->Converter(QStringLiteral("0"), QStringLiteral("OGGC"), QStringLiteral("96"),
                                 outputFile("TRACK1.ogg"), true)
                     .completed);
    EXPECT_EQ(audio.callsStartingWith("BASS_ChannelGetData").size(), 1u);
    // A cancelled encoder is still stopped in the regular way, and a cancel is not an error, so
    // nothing goes into the log.
    EXPECT_EQ(audio.callsStartingWith("BASS_Encode_Stop").size(), 1u);
    EXPECT_FALSE(window->CancelRequested);
    EXPECT_FALSE(QFile::exists(programFolder.filePath(QStringLiteral("Errors.log"))));
}

// --- What a command-line encoder leaves ----------------------------------------------------------

// A WAVE file of `bytes` of PCM: what the double's encoder leaves for that much audio.
std::string waveOf(int bytes)
{
    // The RIFF size is the audio plus the 36 header bytes that follow its own field. The sample
    // values carry no meaning here; what the tests vary is the length, and 176,400 bytes make one
    // second.
    const auto header = platform::wavHeader({2, 44100, 16}, std::uint32_t(36 + bytes), std::uint32_t(bytes));
    return std::string(header.begin(), header.end()) + std::string(std::size_t(bytes), '\x10');
}

// Helpers for tests that look at what is on disk after a conversion. The track and encoder
// settings stay fixed, so a test varies only the output path and the double's behaviour.
class ConverterOutputTest : public ExtractorsTest {
protected:
    // CD audio runs at 44,100 samples of 4 bytes a second, which is 176,400 bytes; four seconds
    // are 705,600.
    static constexpr int kFourSeconds = 4 * 176400;
    rip::TrackResult convertTrack1(const QString& file)
    {
        return window->Converter(QStringLiteral("0"), QStringLiteral("MP3C"), QStringLiteral("128"), file, true);
    }
    // Everything in `folder`: files, hidden ones, links, FIFOs and folders.
    static QStringList everything(const QString& folder)
    {
        // QDir::System is what makes Qt list FIFOs and links whose target is gone. Without it such
        // entries would be missing and the folder would look emptier than it is.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // A log that does not exist reads as empty, so tests can say "nothing was logged" without
    // asking first whether the file is there.
    QByteArray errorsLog() const
    {
        QFile log(programFolder.filePath(QStringLiteral("Errors.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    // Matched as the end of the log, line break included, so the tests do not fix whatever the
    // line begins with. The closing 0 is the track index given to the converter.
    static constexpr const char* kLine33 =
        "Couldn't create the file 33 occured when Velmora tried to play/convert: 0\r\n";
};

struct EncodedFileCase {
    const char* name;
    std::string bytes; // what the encoder leaves after ending with status 0 (the track is 4 s)
    bool counts;
};

class EncodedFileTest : public ConverterOutputTest, public ::testing::WithParamInterface<EncodedFileCase> { };

// A track counts only when its file decodes to the track's length within a second.
TEST_P(EncodedFileTest, CountsOnlyWhenTheFileDecodesToTheTracksLength)
{
    audio.drives[0].trackLengths[0] = kFourSeconds;
    // The double leaves these bytes in place of the audio it was fed, so the encoder reports
    // success and only the check of the finished file can tell good output from bad.
    audio.encodedOutput = GetParam().bytes;
    const rip::TrackResult result = convertTrack1(outputFile("TRACK1.mp3"));
    EXPECT_EQ(result.completed, GetParam().counts);
    if (GetParam().counts) {
        // The exact listing also shows that the working file is gone once it has taken the track's
        // name.
        EXPECT_EQ(everything(output.path()), QStringList{QStringLiteral("TRACK1.mp3")});
        EXPECT_TRUE(errorsLog().isEmpty());
        return;
    }
    EXPECT_EQ(everything(output.path()), QStringList{}) << "a failed track left a file";
    EXPECT_THAT(errorsLog().toStdString(), ::testing::EndsWith(kLine33));
    // The result carries the log's path so that the caller can point the user to it.
    EXPECT_EQ(result.errorLog, programFolder.filePath(QStringLiteral("Errors.log")));
}

// Noise from a fixed seed, so each run tests the same bytes. The unsigned arithmetic wraps at 32
// bits by definition, and the top byte is taken because the low bits of such a generator repeat
// after a short period. The first byte is 0xD3.
std::string garbage(int bytes)
{
    std::string text(std::size_t(bytes), '\0');
    std::uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    return text;
}

// The track lasts 4 s and the tolerance is one second. Files of 1 s and 6 s are off by 3 s and 2 s
// and fail; those of 3.5 s and 4.5 s are off by half a second and pass. The first two cases are
// not audio at all.
INSTANTIATE_TEST_SUITE_P(Files, EncodedFileTest,
                         ::testing::Values(EncodedFileCase{"OneByte", "x", false},
                                           EncodedFileCase{"Garbage", garbage(100000), false},
                                           EncodedFileCase{"OneSecond", waveOf(176400), false},
                                           EncodedFileCase{"SixSeconds", waveOf(6 * 176400), false},
                                           EncodedFileCase{"HalfASecondShort", waveOf(3 * 176400 + 88200), true},
                                           EncodedFileCase{"HalfASecondLong", waveOf(4 * 176400 + 88200), true}),
                         [](const ::testing::TestParamInfo<EncodedFileCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// An encoder that fails (it had made its file, as lame and oggenc do before they fail to write):
// nothing of the track stays, and a file of the same name from an earlier rip is kept whole.
TEST_F(ConverterOutputTest, AFailedEncoderLeavesNothingAndKeepsAnEarlierFile)
{
    // The error comes from stopping the encoder, so by then it has run and been fed the whole
    // track.
    audio.encodeStopFailure = bass::kErrCreate;
    EXPECT_FALSE(convertTrack1(outputFile("TRACK1.mp3")).completed);
    EXPECT_EQ(everything(output.path()), QStringList{});
    {
        // Closed before the conversion starts, so its text is on the disk when the second failure
        // happens. It survives because the encoder writes beside it under another name and only a
        // good result replaces it.
        QFile earlier(outputFile("TRACK1.mp3"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier rip");
    }
    EXPECT_FALSE(convertTrack1(outputFile("TRACK1.mp3")).completed);
    EXPECT_EQ(everything(output.path()), QStringList{QStringLiteral("TRACK1.mp3")});
    QFile earlier(outputFile("TRACK1.mp3"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier rip"));
    // One line for each failed attempt: the log is added to, not started afresh.
    EXPECT_EQ(errorsLog().count("Couldn't create the file 33"), 2);
}

struct InTheWayCase {
    const char* name;
    // Puts the obstacle at `path` and returns whether that worked. `victim` is a file outside the
    // output folder that a link can point to, so that writing through the link would show as
    // damage to it.
    std::function<bool(const QString& path, const QString& victim)> make;
};

class InTheWayTest : public ConverterOutputTest, public ::testing::WithParamInterface<InTheWayCase> { };

// Something that is not a regular file has the track's name: it is neither followed nor opened nor
// replaced; the track fails with one line in Errors.log and no encoder is started.
TEST_P(InTheWayTest, FailsTheTrackAndIsLeftAlone)
{
    const QString victim = programFolder.filePath(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const QString path = outputFile("TRACK1.mp3");
    ASSERT_TRUE(GetParam().make(path, victim));
    // `struct` is needed because stat is also the name of a function. lstat describes the link
    // itself and not its target, so the dangling link can be examined too.
    struct stat before { };
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
    const rip::TrackResult result = convertTrack1(path);
    EXPECT_FALSE(result.completed);
    // Exactly one line, so the failure is not logged a second time on its way out.
    EXPECT_EQ(errorsLog().count('\n'), 1);
    EXPECT_THAT(errorsLog().toStdString(), ::testing::EndsWith(kLine33));
    EXPECT_TRUE(audio.callsStartingWith("BASS_Encode_Start").empty());
    EXPECT_EQ(everything(output.path()), QStringList{QStringLiteral("TRACK1.mp3")});
    struct stat after { };
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
    // The mode holds the file type as well as the permissions. Together with the inode number it
    // shows that the entry is still the same object and was not deleted and made again.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
}

INSTANTIATE_TEST_SUITE_P(
    Things, InTheWayTest,
    ::testing::Values(
        InTheWayCase{"LinkToAFile",
                     [](const QString& path, const QString& victim) { return QFile::link(victim, path); }},
        InTheWayCase{"DanglingLink",
                     [](const QString& path, const QString& victim) { return QFile::link(victim + "-gone", path); }},
        InTheWayCase{"Fifo",
                     [](const QString& path, const QString&) {
                         // Opening a FIFO normally blocks until the other end is opened, so a
                         // converter that tried to open this one could hang the test and not
                         // merely fail it.
                         return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
                     }},
        InTheWayCase{"Folder", [](const QString& path, const QString&) { return QDir().mkdir(path); }}),
    [](const ::testing::TestParamInfo<InTheWayCase>& testInfo) { return std::string(testInfo.param.name); });

// A relative output folder (inside the program folder, the current one) whose name reads like an
// option reaches the encoder as a path: "./-V0/...". The command line shown keeps the name as typed.
TEST_F(ConverterOutputTest, ARelativeFolderIsPassedSoItCannotReadAsAnOption)
{
    ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("-V0")));
    // The relative path below only means the folder just made if the program folder is the current
    // one. canonicalPath() resolves links in the temporary path, so that the two spellings can be
    // compared.
    ASSERT_EQ(QDir::currentPath(), QDir(programFolder.path()).canonicalPath());
    EXPECT_TRUE(convertTrack1(QStringLiteral("-V0/TRACK1.mp3")).completed);
    ASSERT_FALSE(audio.lastEncoderArguments.empty());
    EXPECT_THAT(audio.lastEncoderArguments.back(), ::testing::StartsWith("./-V0/TRACK1.mp3."));
    // The shown line has neither the "./" in front nor the working suffix, so it cannot be used to
    // learn what the encoder was really given.
    EXPECT_THAT(audio.callsStartingWith("BASS_Encode_Start"),
                ElementsAre(::testing::HasSubstr(",lame.exe -b 128 - \"-V0/TRACK1.mp3\",0)")));
    EXPECT_TRUE(QFile::exists(programFolder.filePath(QStringLiteral("-V0/TRACK1.mp3"))));
}

// Stop: a file that plays what the encoder was sent stays under the track's name; one with no
// audio in it does not.
TEST_F(ConverterOutputTest, ACancelKeepsTheShorterFileThatPlays)
{
    // One block of 262,144 bytes is about 1.5 s of this 4 s track. Measured against the track's
    // length it would be rejected, so after a cancel the file has to be compared with the audio
    // actually sent.
    audio.drives[0].trackLengths[0] = kFourSeconds;
    audio.afterGetData = [&](bass::HSTREAM) { window->CancelRequested = true; };
    const rip::TrackResult result = convertTrack1(outputFile("TRACK1.mp3"));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(everything(output.path()), QStringList{QStringLiteral("TRACK1.mp3")});
    EXPECT_EQ(QFileInfo(outputFile("TRACK1.mp3")).size(), 44 + 262144); // one block was sent
    EXPECT_TRUE(errorsLog().isEmpty());
}

TEST_F(ConverterOutputTest, ACancelBeforeAnyAudioLeavesNoFile)
{
    audio.waitsPerRead = 1; // the first read waits for the drive: Stop is confirmed meanwhile
    audio.afterStreamCreate = [&](bass::HSTREAM) { window->CancelRequested = true; };
    const rip::TrackResult result = convertTrack1(outputFile("TRACK1.mp3"));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(audio.callsStartingWith("BASS_ChannelStop").size(), 2u); // the earlier stream, then this one
    // A file without audio is dropped here, even though the WAV and FLAC extractors keep a valid
    // empty file after the same kind of stop.
    EXPECT_EQ(everything(output.path()), QStringList{});
    EXPECT_FALSE(window->CancelRequested);
}

// --- The wait hook ---------------------------------------------------------------------------------

// A track swaps in its own wait hook while it is read; afterwards the hook that was there before
// (the one installed at start-up) is back, not a copy of what it usually does.
struct WaitHookCase {
    const char* name;
    // The folder is passed for the converter, which needs a full output path; the other extractors
    // work out their file names themselves.
    std::function<void(frmMain&, const QString& folder)> rip;
};

class WaitHookTest : public ExtractorsTest, public ::testing::WithParamInterface<WaitHookCase> { };

TEST_P(WaitHookTest, ARipLeavesTheStartUpWaitHookInPlace)
{
    // At least one wait per read is needed, or the track's own hook would be installed and removed
    // without ever having been called.
    audio.waitsPerRead = 1;
    int startUpHookRuns = 0;
    // A hook that only counts its calls, so it can be recognised afterwards by its effect; a
    // function object cannot be compared with another one.
    audio.waitHook = [&startUpHookRuns] { ++startUpHookRuns; };
    GetParam().rip(*window, output.path());
    EXPECT_TRUE(boxes.shown.empty());
    // Stops the test here if the hook was cleared and not put back, since an empty one cannot be
    // called.
    ASSERT_TRUE(audio.waitHook);
    // Taken after the rip, so the test does not care whether the counting hook also ran during it.
    // Only the one extra run caused by the direct call has to show.
    const int runsWhileRipping = startUpHookRuns;
    audio.waitHook();
    EXPECT_EQ(startUpHookRuns, runsWhileRipping + 1);
}

// Covers the four ways of ripping, since each of them reads its stream with waits in between and
// must put the earlier hook back.
INSTANTIATE_TEST_SUITE_P(
    Extractors, WaitHookTest,
    ::testing::Values(WaitHookCase{"ACommandLineRip",
                                   [](frmMain& w, const QString& folder) {
                                       w.Converter(QStringLiteral("0"), QStringLiteral("MP3C"), QStringLiteral("128"),
                                                   folder + QStringLiteral("/TRACK1.mp3"), true);
                                   }},
                      WaitHookCase{"AWavRip", [](frmMain& w, const QString&) { w.ExtractAudioTrackToWav(0); }},
                      WaitHookCase{"AWmaRip", [](frmMain& w, const QString&) { w.ExtractAudioTrackToWMA(0, 128000); }},
                      WaitHookCase{"AFlacRip", [](frmMain& w, const QString&) { w.ExtractAudioTrackToFlac(0); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
