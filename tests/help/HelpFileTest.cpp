// The built Help.chm beside the program: a well-formed compiled help file that holds every page,
// picture and style sheet of the help sources byte for byte, with its table of contents, index,
// start page and title wired up.

#include "accuraterip/Verdict.h"
#include "help/ChmDirectory.h"
#include "rip/RipLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Both macros have to expand to string literals, since the first is joined to "/Help.chm" by
// literal concatenation at compile time.
const QString kHelpFile = QStringLiteral(TAMBERLYN_PROGRAM_DIR "/Help.chm");
const QString kSourceDir = QStringLiteral(TAMBERLYN_HELP_SOURCE_DIR);

// A file that can't be opened and a file without bytes both give an empty array, so a caller that
// needs the file to exist has to check the result for emptiness.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of the help sources that goes into the help file, relative to the source folder.
QStringList helpContentFiles()
{
    QStringList files;
    const QDir source(kSourceDir);
    // The filter leaves out the .hhp project file. Files in subfolders keep their folder in the
    // name, as in "images/face.png", which with a leading "/" is the form of the names in the help
    // file's directory.
    QDirIterator it(kSourceDir, {"*.html", "*.css", "*.png", "*.hhc", "*.hhk"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << source.relativeFilePath(it.next());
    // QDirIterator promises no order; sorting makes the tests visit the files in the same order on
    // every run.
    files.sort();
    return files;
}

// The records of the #SYSTEM file: a version word, then code, length and data, little-endian.
QMap<int, QByteArray> systemRecords(const QByteArray& data)
{
    QMap<int, QByteArray> records;
    // Starts behind the four-byte version. Data too short for one record header after it gives an
    // empty map.
    qsizetype at = 4;
    // The casts to unsigned char keep bytes from 0x80 up from turning negative and spoiling the
    // sum: the bytes 34 12 (hex) give 0x1234. Nothing is range-checked here, so the loop has to
    // make sure that both bytes exist.
    auto word = [&data](qsizetype offset) {
        return int(static_cast<unsigned char>(data[offset])) | int(static_cast<unsigned char>(data[offset + 1])) << 8;
    };
    while (at + 4 <= data.size()) {
        const int code = word(at);
        const int length = word(at + 2);
        // A record that claims more data than is left ends the walk; the records read before it
        // are kept.
        if (at + 4 + length > data.size())
            break;
        QByteArray value = data.mid(at + 4, length);
        // Drops one closing NUL so that text compares equal to a plain literal: "toc.hhc" stored
        // with its NUL has length 8 and comes out with 7 characters. A binary value ending in a
        // zero byte loses that byte too.
        if (value.endsWith('\0'))
            value.chop(1);
        // When a code occurs twice, the later record replaces the earlier one.
        records.insert(code, value);
        // Steps by the stored length, not that of the shortened value: a record at 4 with length 8
        // is followed by one at 16.
        at += 4 + length;
    }
    return records;
}

// Reads the help file and its directory afresh for each test. A failed ASSERT in SetUp keeps the
// test body from running, so the tests can use both members without checking them again.
class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = readAll(kHelpFile);
        ASSERT_FALSE(file.isEmpty()) << "missing or empty: " << kHelpFile.toStdString();
        QString error;
        const auto read = helptest::readChmDirectory(file, &error);
        ASSERT_TRUE(read.has_value()) << error.toStdString();
        directory = *read;
    }

    QByteArray file;
    helptest::ChmDirectory directory;
};

TEST_F(HelpFileTest, IsAVersionThreeItsfFileWithSourcesToCheck)
{
    EXPECT_EQ(directory.version, 3u);
    // The minimum keeps the loops over the source files in the other tests from passing merely
    // because the source folder is wrong or empty.
    EXPECT_GE(helpContentFiles().size(), 12);
    EXPECT_TRUE(helpContentFiles().contains(QStringLiteral("toc.hhc")));
    EXPECT_TRUE(helpContentFiles().contains(QStringLiteral("index.hhk")));
}

TEST_F(HelpFileTest, ListsEverySourceFileWithItsLength)
{
    for (const QString& name : helpContentFiles()) {
        SCOPED_TRACE(name.toStdString());
        const auto entry = directory.entries.constFind(QLatin1Char('/') + name);
        // Has to be an ASSERT: the iterator is dereferenced on the next line, which the end
        // iterator doesn't allow.
        ASSERT_NE(entry, directory.entries.constEnd());
        EXPECT_EQ(entry->length, std::uint64_t(QFileInfo(kSourceDir + QLatin1Char('/') + name).size()));
    }
}

TEST_F(HelpFileTest, SystemRecordsNameContentsIndexStartPageAndTitle)
{
    const auto entry = directory.entries.constFind(QStringLiteral("/#SYSTEM"));
    ASSERT_NE(entry, directory.entries.constEnd());
    const auto data = helptest::sectionZeroData(file, directory, *entry);
    ASSERT_TRUE(data.has_value());
    const QMap<int, QByteArray> records = systemRecords(*data);
    // value() gives an empty array for a code that has no record, so a missing record shows up as
    // a failed comparison.
    EXPECT_EQ(records.value(0), "toc.hhc");
    EXPECT_EQ(records.value(1), "index.hhk");
    EXPECT_EQ(records.value(2), "index.html");
    EXPECT_EQ(records.value(3), "Tamberlyn Help");
}

// An independent reader (chmlib's extract_chmLib) unpacks the compressed pages; each must equal its
// source exactly.
TEST_F(HelpFileTest, UnpacksToTheSourcesByteForByte)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess extract;
    extract.start(QStringLiteral(TAMBERLYN_EXTRACT_CHMLIB), {kHelpFile, out.path()});
    // False also when the program couldn't be started, so a missing extractor fails here.
    ASSERT_TRUE(extract.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(extract.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();

    for (const QString& name : helpContentFiles()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray unpacked = readAll(out.filePath(name));
        // Without this, a page missing from the output and an unreadable source would both read as
        // empty and count as equal.
        ASSERT_FALSE(unpacked.isEmpty());
        EXPECT_EQ(unpacked, readAll(kSourceDir + QLatin1Char('/') + name));
    }
}

// Every page can be reached from the table of contents, and every entry there names a page that exists.
TEST_F(HelpFileTest, TableOfContentsReachesEveryPage)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess extract;
    extract.start(QStringLiteral(TAMBERLYN_EXTRACT_CHMLIB), {kHelpFile, out.path()});
    ASSERT_TRUE(extract.waitForFinished(60000));
    const QString contents = QString::fromUtf8(readAll(out.filePath(QStringLiteral("toc.hhc"))));
    ASSERT_FALSE(contents.isEmpty());

    QSet<QString> linked;
    // Captures the page without its fragment: "flac.html#levels" gives "flac.html". A value that
    // starts with "#" doesn't match, as the first group needs at least one character.
    static const QRegularExpression local(QStringLiteral(R"(<param name="Local" value="([^"#]+)(#[^"]*)?">)"));
    for (auto match = local.globalMatch(contents); match.hasNext();)
        linked.insert(match.next().captured(1));
    for (const QString& name : helpContentFiles()) {
        if (name.endsWith(QLatin1String(".html"))) {
            EXPECT_TRUE(linked.contains(name)) << name.toStdString() << " is not in the table of contents";
        }
    }
    // The opposite direction: each linked name, given the leading "/" of the directory's keys,
    // must be an entry of the help file.
    for (const QString& name : linked)
        EXPECT_TRUE(directory.entries.contains(QLatin1Char('/') + name)) << name.toStdString();
}

// Each damaged case is made from the real help file, which HelpFileTest shows to be readable, so a
// rejection comes from the damage. The reader must also give a reason each time.
TEST(ChmDirectoryTest, RejectsFilesThatAreNotCompiledHelp)
{
    const QByteArray valid = readAll(kHelpFile);
    ASSERT_FALSE(valid.isEmpty());
    QByteArray wrongSignature = valid;
    wrongSignature[0] = 'X';
    QByteArray wrongVersion = valid;
    // The version follows the four signature bytes in little-endian order, so changing byte 4
    // turns version 3 into 2.
    wrongVersion[4] = 2;
    QByteArray brokenDirectory = valid;
    // Four bytes replace four, so the file keeps its size and all offsets still point where they
    // did; just the first listing chunk loses its signature.
    brokenDirectory.replace(brokenDirectory.indexOf("PMGL"), 4, "XXXX");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut inside the header", valid.left(40)},
        {"cut before the directory", valid.left(0x70)},
        {"wrong signature", wrongSignature},
        {"wrong version", wrongVersion},
        {"listing chunk without its signature", brokenDirectory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(helptest::readChmDirectory(c.bytes, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace

namespace {

// The pages as HTML beside the program, for desktops without a .chm viewer: every page, picture and
// style sheet byte for byte, and every link and picture of a page found in the folder.
TEST(HtmlHelp, HoldsEveryPageAndEveryLinkResolves)
{
    const QDir html(QStringLiteral(TAMBERLYN_PROGRAM_DIR "/Help"));
    ASSERT_TRUE(QFileInfo(html.filePath(QStringLiteral("index.html"))).isFile());
    QStringList pages;
    for (const QString& relative : helpContentFiles()) {
        // The contents and index files serve the compiled help alone and aren't expected in the
        // HTML folder.
        if (relative.endsWith(QLatin1String(".hhc")) || relative.endsWith(QLatin1String(".hhk")))
            continue;
        EXPECT_EQ(readAll(html.filePath(relative)), readAll(QDir(kSourceDir).filePath(relative)))
            << relative.toStdString();
        if (relative.endsWith(QLatin1String(".html")))
            pages << relative;
    }
    ASSERT_GE(pages.size(), 10);
    // The capture stops at a fragment: "flac.html#levels" is checked as "flac.html", and a link
    // within the page, such as "#top", isn't matched at all.
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)[^\"]*\""));
    QSet<QString> linkedFromIndex;
    for (const QString& page : pages) {
        const QString text = QString::fromUtf8(readAll(html.filePath(page)));
        for (auto match = reference.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            // Targets are resolved against the Help folder itself, whichever page holds the link.
            EXPECT_TRUE(QFileInfo::exists(html.filePath(target)))
                << page.toStdString() << " -> " << target.toStdString();
            if (page == QLatin1String("index.html"))
                linkedFromIndex.insert(target);
        }
    }
    // The contents page the program opens reaches every other page.
    for (const QString& page : pages) {
        if (page != QLatin1String("index.html")) {
            EXPECT_TRUE(linkedFromIndex.contains(page)) << page.toStdString();
        }
    }
}

} // namespace

namespace {

// A page's words as a reader sees them: no markup, entities resolved, every run of blanks one space.
QString readableText(const QString& page)
{
    // A page that can't be read ends up as empty text, which the caller asserts against.
    QString text = QString::fromUtf8(readAll(QDir(kSourceDir).filePath(page)));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Tags vanish without leaving a space, so "<b>FLAC</b> (lossless)" reads "FLAC (lossless)".
    // They go before the entities are resolved, so that no resolved character is taken for markup.
    text.remove(tag);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&hellip;"), QStringLiteral("..."));
    // Comes last and also turns line breaks into spaces, so a phrase wrapped over two source lines
    // is still found.
    return text.replace(blanks, QStringLiteral(" "));
}

// Builds the line with the number 7 and puts N in its place, the way the help page writes it for
// any number. This works as long as the rest of the wording has no 7, since every 7 is replaced.
QString accurateLineWithN()
{
    QString line = accuraterip::verdictLine({accuraterip::TrackVerdict::Kind::Accurate, 7, {}});
    return line.replace(QLatin1Char('7'), QLatin1Char('N'));
}

// The topics a new user asks about: each has its page, in the project's file list, the contents and
// the index, and the page uses the program's own words (the texts of the rip log, the panels).
TEST(HelpTopics, EachTopicHasItsPageInTheContentsAndIndexInTheProgramsOwnWords)
{
    using Kind = accuraterip::TrackVerdict::Kind;
    // Phrases taken from accuraterip and RipLog follow the program: when its wording changes, this
    // test fails until the page is changed too. The summary line must appear with the example
    // numbers 9 and 10.
    const struct {
        const char* page;
        QStringList words;
    } topics[] = {
        {"flac.html",
         {"FLAC (lossless)", "FLAC Compression Level", "0 (fastest)", "5 (default)", "8 (smallest)", "TRACK1.flac",
          "flac -t"}},
        {"rip-log.html",
         {QString::fromLatin1(rip::RipLog::kFileName), "output folder",
          "Read offset correction:", accuraterip::summaryLine(9, 10)}},
        {"accuraterip.html",
         {accurateLineWithN(), accuraterip::verdictLine({Kind::NotAccurate, 0, {}}),
          accuraterip::verdictLine({Kind::NotInDatabase, 0, {}}), "AccurateRip: not checked (",
          accuraterip::summaryLine(9, 10), "Use my own read offset correction for this drive (samples):", "Test & copy",
          "Test CRC XXXXXXXX, copy CRC XXXXXXXX", "suspicious", "Online lookups"}},
        {"lookups.html",
         {"MusicBrainz", "gnudb", "Cover Art Archive", "Choose a release", "Look up the disc online again", "Ctrl+L",
          "F2", "Online lookups", accuraterip::verdictLine({Kind::NotChecked, 0, QStringLiteral("lookups off")})}},
        {"virtual-drives.html",
         {"Virtual Drives", "~/.local/share/Tamberlyn/Virtual Drives/", ".cue", ".toc", "NAME.drive.json",
          "read_offset", "SIMULATED DRIVE"}},
    };
    const QString project = QString::fromUtf8(readAll(QDir(kSourceDir).filePath(QStringLiteral("Tamberlyn.hhp"))));
    const QString contents = QString::fromUtf8(readAll(QDir(kSourceDir).filePath(QStringLiteral("toc.hhc"))));
    const QString index = QString::fromUtf8(readAll(QDir(kSourceDir).filePath(QStringLiteral("index.hhk"))));
    ASSERT_FALSE(project.isEmpty());
    for (const auto& topic : topics) {
        const QString page = QString::fromLatin1(topic.page);
        SCOPED_TRACE(topic.page);
        // The line breaks on both sides demand a line of its own, so "old-flac.html" doesn't pass
        // for "flac.html".
        EXPECT_TRUE(project.contains(QLatin1Char('\n') + page + QLatin1Char('\n')));
        // The closing quote right after the name demands a link to the page itself; one with a
        // fragment doesn't count here, unlike in TableOfContentsReachesEveryPage.
        const QString local = QStringLiteral("<param name=\"Local\" value=\"") + page + QLatin1Char('"');
        EXPECT_TRUE(contents.contains(local)) << "not in the contents";
        EXPECT_TRUE(index.contains(local)) << "not in the index";
        const QString text = readableText(page);
        ASSERT_FALSE(text.isEmpty());
        for (const QString& words : topic.words)
            EXPECT_TRUE(text.contains(words)) << words.toStdString();
    }
}

} // namespace
