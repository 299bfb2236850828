// What lies in the output folder (or the program folder) under the name of a file the rip job
// writes: a named pipe must not freeze the job, a symbolic link must not be followed. Either is one
// failed track (its routine-error box) or, for a log, one line in Errors.log; the thing in the way
// and whatever a link names stay as they were.
#include "rip/ErrorLog.h"
#include "rip/RipFixture.h"
#include "support/FileTraps.h"

#include <QTemporaryDir>
#include <chrono>
#include <gmock/gmock.h>
#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

enum class Trap { Fifo, Link, DanglingLink };

struct TrapCase {
    const char* name;
    int format;
    const char* file; // the name the trap takes
    Trap trap;
    bool inProgramFolder = false; // Errors.log: the trap is in the program folder
};

class OutputTrapsTest : public testing_support::RipFixture, public ::testing::WithParamInterface<TrapCase> {
protected:
    static constexpr auto kPatience = std::chrono::seconds(3);

    QString trapPath() const
    {
        const QString folder = GetParam().inProgramFolder ? programFolder.path() : output.path();
        return folder + QLatin1Char('/') + QString::fromLatin1(GetParam().file);
    }
    bool isTrackFile() const { return QString::fromLatin1(GetParam().file).startsWith(QLatin1String("TRACK")); }

    QTemporaryDir elsewhere; // what a link names lies here
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST_P(OutputTrapsTest, IsNeitherFollowedNorWaitedOnAndCostsOneTrackOrOneLogLine)
{
    const TrapCase& c = GetParam();
    startWithDisc(2);
    selectFormat(c.format);
    check({0, 1});
    if (c.inProgramFolder) { // a rip log that cannot be written is what goes to Errors.log
        ASSERT_TRUE(QDir(output.path()).mkdir(QStringLiteral("Rip log.txt")));
    }

    const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
    std::unique_ptr<testing_support::TrappingFifo> fifo;
    switch (c.trap) {
    case Trap::Fifo:
        fifo = std::make_unique<testing_support::TrappingFifo>(trapPath(), kPatience);
        ASSERT_TRUE(fifo->made());
        break;
    case Trap::Link: {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious\n");
        file.close();
        ASSERT_TRUE(QFile::link(target, trapPath()));
        break;
    }
    case Trap::DanglingLink: ASSERT_TRUE(QFile::link(target, trapPath())); break;
    }

    runJob();

    if (fifo) {
        EXPECT_FALSE(fifo->unblocked()) << "the job waited on the named pipe until someone read it";
    }
    // The trap is still there, as it was.
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(trapPath()).constData(), &info), 0);
    EXPECT_EQ(c.trap == Trap::Fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode), true);
    if (c.trap == Trap::Link) {
        EXPECT_EQ(contents(target), QByteArray("precious\n")) << "the file the link names was written";
    }
    if (c.trap == Trap::DanglingLink) {
        EXPECT_FALSE(QFile::exists(target)) << "a file was made where the link points";
    }

    if (isTrackFile()) {
        // Track 1 failed with its box; track 2 was ripped.
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text,
                  QStringLiteral("Error in routine : ExtractAudioTrackin module : frmDemo\r\n"
                                 "Error #75\r\nPath/File access error"));
        EXPECT_EQ(completion(), ripped(1) + QStringLiteral("\r\n1 track failed"));
        const QString second = QString::fromLatin1(c.file).replace(QLatin1String("TRACK1"), QLatin1String("TRACK2"));
        EXPECT_TRUE(QFileInfo(output.filePath(second)).isFile());
        EXPECT_THAT(contents(output.filePath(QStringLiteral("Rip log.txt"))).toStdString(),
                    HasSubstr("Result: failed (Path/File access error (error #75))"));
        return;
    }
    // A log in the way: both tracks ripped, no box but the completion, one line about the log.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(completion(), ripped(2));
    const QString errorsLog = c.inProgramFolder ? rip::errorLogStateFolder() + QStringLiteral("/Errors.log")
                                                : programFolder.filePath(QStringLiteral("Errors.log"));
    const QList<QByteArray> lines = contents(errorsLog).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_THAT(lines[lines.size() - 2].toStdString(), HasSubstr("The rip log could not be written: "));
    if (!c.inProgramFolder) {
        EXPECT_EQ(lines.size(), 2) << "one line, whatever the number of tracks";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Traps, OutputTrapsTest,
    ::testing::Values(TrapCase{"WavFifo", settings::kFormatWav, "TRACK1.WAV", Trap::Fifo},
                      TrapCase{"WavLink", settings::kFormatWav, "TRACK1.WAV", Trap::Link},
                      TrapCase{"WavDanglingLink", settings::kFormatWav, "TRACK1.WAV", Trap::DanglingLink},
                      TrapCase{"FlacFifo", settings::kFormatFlac, "TRACK1.flac", Trap::Fifo},
                      TrapCase{"FlacLink", settings::kFormatFlac, "TRACK1.flac", Trap::Link},
                      TrapCase{"FlacDanglingLink", settings::kFormatFlac, "TRACK1.flac", Trap::DanglingLink},
                      TrapCase{"RipLogFifo", settings::kFormatWav, "Rip log.txt", Trap::Fifo},
                      TrapCase{"RipLogLink", settings::kFormatWav, "Rip log.txt", Trap::Link},
                      TrapCase{"ErrorsLogFifo", settings::kFormatWav, "Errors.log", Trap::Fifo, true},
                      TrapCase{"ErrorsLogLink", settings::kFormatWav, "Errors.log", Trap::Link, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
