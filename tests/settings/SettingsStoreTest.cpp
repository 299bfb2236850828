// The settings store over a private registry: defaults, save and reload across windows, values the
// controls cannot take, a failed write, and the folder chooser.
#include "doubles/ScriptedFolderBrowser.h"
#include "platform/registry/Registry.h"
#include "settings/modSettings.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

const char kKey[] = "[HKEY_LOCAL_MACHINE\\Software\\Orvandel Tamberlyn\\Settings]\n";

class SettingsStoreTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override { audio.drives = {discDrive(3, 5), discDrive(2, 3)}; }

    settings::FormatPanel& format() { return window->formatPanel; }
    void send(const char* command) { window->Flash_FSCommand(QString::fromLatin1(command), QString()); }

    // True when the settings panel of `index` is in front of the other four.
    bool formatPanelInFront(int index)
    {
        const QObjectList& children = format().frFileFormat->children();
        const auto position = [&](int i) { return children.indexOf(format().frFormatSettings[std::size_t(i)]); };
        for (int other = 0; other < settings::kFormatCount; ++other) {
            if (other != index && position(other) > position(index))
                return false;
        }
        return true;
    }

    // Writes the settings key with the given value lines.
    void storeValues(const QByteArray& lines) { registry.writeHive(QByteArray(kKey) + lines); }
};

TEST_F(SettingsStoreTest, FirstRunShowsTheDefaults)
{
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(window->generalOptions.txtExtractPath->text(), QDir::homePath() + QStringLiteral("/Ripped Audio"));
    EXPECT_TRUE(format().optExtractMode[settings::kFormatIpod]->isChecked());
    EXPECT_TRUE(formatPanelInFront(settings::kFormatIpod));
    EXPECT_TRUE(format().optOGGCBR->isChecked());
    EXPECT_TRUE(format().optMP3CBR->isChecked());
    for (QComboBox* list :
         {format().cmbOGGCBitrate, format().cmbOGGVBitrate, format().cmbMP3CBitrate, format().cmbMP3VBitrate})
        EXPECT_EQ(list->currentText(), QStringLiteral("128 Kbps")) << list->objectName().toStdString();
    EXPECT_EQ(format().cmbWMAEncodingBitrate->currentText(), QStringLiteral("128 Kbps"));
    EXPECT_EQ(format().cmbWMAEncodingBitrate->currentData().toUInt(), 128000u);
    const char* words[] = {"Title", "Artist", "Album Title", "Description", "Rating", "Copyright", "Genre", "Year"};
    for (int i = 0; i < settings::kWmaTagCount; ++i)
        EXPECT_EQ(format().txtWMATags[std::size_t(i)]->text(), QString::fromLatin1(words[i]));
    // The sorted list shows D (library index 1) first, and it is selected.
    EXPECT_EQ(window->cdDrivePanel.cmbCDDrives->currentIndex(), 0);
    EXPECT_EQ(window->DriveIndex, 1);
    EXPECT_FALSE(QFile::exists(registry.hiveFile())); // loading writes nothing
}

TEST_F(SettingsStoreTest, AppliedSettingsComeBackInANewWindowAndUnappliedOnesDoNot)
{
    ASSERT_TRUE(startWindow());
    format().optExtractMode[settings::kFormatOgg]->setChecked(true);
    format().optOGGCBR->setChecked(true);
    format().cmbOGGCBitrate->setCurrentIndex(format().cmbOGGCBitrate->findText(QStringLiteral("96 Kbps")));
    format().txtWMATags[2]->setText(QStringLiteral("Ünïcode \"Album\" = \\ 1"));
    window->cdDrivePanel.cmbCDDrives->setCurrentIndex(1);
    window->cmbCDDrives_Click();
    send("IDC_FS_Apply");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Settings have been saved."));

    const QByteArray hive = registry.hiveText();
    for (const char* name :
         {"Extract Path", "File Format", "OGG CBR Check", "OGG CBR Bitrate", "OGG VBR Bitrate", "MP3 CBR Check",
          "MP3 CBR Bitrate", "MP3 VBR Bitrate", "WMA Bitrate", "WMA Tag#0", "WMA Tag#7", "Drive Index", "FLAC Level"})
        EXPECT_TRUE(hive.contains(QByteArray("\"") + name + "\"=")) << name;

    // Changes without Apply are undone by showing the track panel.
    format().optExtractMode[settings::kFormatWav]->setChecked(true);
    format().cmbOGGCBitrate->setCurrentIndex(0);
    send("IDC_FS_ShowExtract");
    EXPECT_TRUE(format().optExtractMode[settings::kFormatOgg]->isChecked());
    EXPECT_EQ(format().cmbOGGCBitrate->currentText(), QStringLiteral("96 Kbps"));

    window.reset();
    ASSERT_TRUE(startWindow());
    EXPECT_TRUE(format().optExtractMode[settings::kFormatOgg]->isChecked());
    EXPECT_TRUE(formatPanelInFront(settings::kFormatOgg));
    EXPECT_TRUE(format().optOGGCBR->isChecked());
    EXPECT_EQ(format().cmbOGGCBitrate->currentText(), QStringLiteral("96 Kbps"));
    EXPECT_EQ(format().txtWMATags[2]->text(), QStringLiteral("Ünïcode \"Album\" = \\ 1"));
    EXPECT_EQ(window->cdDrivePanel.cmbCDDrives->currentIndex(), 1);
    EXPECT_EQ(window->DriveIndex, 0);
}

TEST_F(SettingsStoreTest, FlacAndItsLevelAppliedComeBackAfterARestart)
{
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(format().cmbFLACLevel->currentIndex(), settings::kFlacDefaultLevel);
    EXPECT_EQ(format().optExtractMode[settings::kFormatFlac]->text(), QStringLiteral("FLAC (lossless)"));
    format().optExtractMode[settings::kFormatFlac]->setChecked(true);
    EXPECT_TRUE(formatPanelInFront(settings::kFormatFlac));
    format().cmbFLACLevel->setCurrentIndex(7);
    send("IDC_FS_Apply");
    const QByteArray hive = registry.hiveText();
    EXPECT_TRUE(hive.contains("\"File Format\"=\"5\"")) << hive.toStdString();
    EXPECT_TRUE(hive.contains("\"FLAC Level\"=\"7\"")) << hive.toStdString();

    // Not applied: undone by the next load.
    format().cmbFLACLevel->setCurrentIndex(1);
    send("IDC_FS_Settings");
    EXPECT_EQ(format().cmbFLACLevel->currentIndex(), 7);

    window.reset();
    ASSERT_TRUE(startWindow());
    EXPECT_TRUE(format().optExtractMode[settings::kFormatFlac]->isChecked());
    EXPECT_TRUE(formatPanelInFront(settings::kFormatFlac));
    EXPECT_EQ(format().cmbFLACLevel->currentIndex(), 7);
    EXPECT_EQ(window->takeRipPlan().format, rip::RipFormat::Flac);
    EXPECT_EQ(window->takeRipPlan().flacLevel, 7);
}

// A hive written before FLAC existed: its 18 values load as they always did, the level is 5.
TEST_F(SettingsStoreTest, AnOlderHiveWithoutTheFlacLevelLoadsAsBeforeWithLevelFive)
{
    storeValues("\"Extract Path\"=\"/music/old\"\n"
                "\"File Format\"=\"4\"\n"
                "\"OGG CBR Check\"=\"False\"\n"
                "\"OGG CBR Bitrate\"=\"2\"\n"
                "\"OGG VBR Bitrate\"=\"3\"\n"
                "\"MP3 CBR Check\"=\"True\"\n"
                "\"MP3 CBR Bitrate\"=\"0\"\n"
                "\"MP3 VBR Bitrate\"=\"1\"\n"
                "\"WMA Bitrate\"=\"2\"\n"
                "\"WMA Tag#0\"=\"Night Songs\"\n"
                "\"Drive Index\"=\"1\"\n");
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(window->generalOptions.txtExtractPath->text(), QStringLiteral("/music/old"));
    EXPECT_TRUE(format().optExtractMode[settings::kFormatOgg]->isChecked());
    EXPECT_TRUE(formatPanelInFront(settings::kFormatOgg));
    EXPECT_TRUE(format().optOGGVBR->isChecked());
    EXPECT_EQ(format().cmbOGGCBitrate->currentIndex(), 2);
    EXPECT_EQ(format().cmbOGGVBitrate->currentIndex(), 3);
    EXPECT_TRUE(format().optMP3CBR->isChecked());
    EXPECT_EQ(format().cmbMP3CBitrate->currentIndex(), 0);
    EXPECT_EQ(format().cmbMP3VBitrate->currentIndex(), 1);
    EXPECT_EQ(format().cmbWMAEncodingBitrate->currentIndex(), 2);
    EXPECT_EQ(format().txtWMATags[0]->text(), QStringLiteral("Night Songs"));
    EXPECT_EQ(window->cdDrivePanel.cmbCDDrives->currentIndex(), 1);
    EXPECT_EQ(format().cmbFLACLevel->currentIndex(), settings::kFlacDefaultLevel);

    // A level chosen but not applied gives way to the default again on the next load.
    format().cmbFLACLevel->setCurrentIndex(8);
    send("IDC_FS_ShowExtract");
    EXPECT_EQ(format().cmbFLACLevel->currentIndex(), settings::kFlacDefaultLevel);
}

struct FlacLevelCase {
    const char* stored;
    int shown;
};

class StoredFlacLevelTest : public SettingsStoreTest, public ::testing::WithParamInterface<FlacLevelCase> { };

TEST_P(StoredFlacLevelTest, ALevelOutOfRangeGivesTheDefault)
{
    storeValues("\"FLAC Level\"=\"" + QByteArray(GetParam().stored) + "\"\n");
    ASSERT_TRUE(startWindow());
    format().cmbFLACLevel->setCurrentIndex(2); // whatever was shown before loading
    send("IDC_FS_Settings");
    EXPECT_EQ(format().cmbFLACLevel->currentIndex(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredFlacLevelTest,
                         ::testing::Values(FlacLevelCase{"0", 0}, FlacLevelCase{"8", 8}, FlacLevelCase{"9", 5},
                                           FlacLevelCase{"-1", 5}, FlacLevelCase{"40000", 5}, FlacLevelCase{"fast", 5},
                                           FlacLevelCase{"", 5}));

struct BooleanCase {
    const char* stored;
    bool constantSelected;
};

class BitrateModeTest : public SettingsStoreTest, public ::testing::WithParamInterface<BooleanCase> { };

TEST_P(BitrateModeTest, StoredBooleanTextSelectsTheOption)
{
    const QByteArray value = GetParam().stored;
    storeValues("\"OGG CBR Check\"=\"" + value + "\"\n\"MP3 CBR Check\"=\"" + value + "\"\n");
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(format().optOGGCBR->isChecked(), GetParam().constantSelected);
    EXPECT_EQ(format().optOGGVBR->isChecked(), !GetParam().constantSelected);
    EXPECT_EQ(format().optMP3CBR->isChecked(), GetParam().constantSelected);
    EXPECT_EQ(format().optMP3VBR->isChecked(), !GetParam().constantSelected);
}

INSTANTIATE_TEST_SUITE_P(Texts, BitrateModeTest,
                         ::testing::Values(BooleanCase{"False", false}, BooleanCase{"false", false},
                                           BooleanCase{"FALSE", false}, BooleanCase{"0", false},
                                           BooleanCase{"True", true}, BooleanCase{"tRUE", true}, BooleanCase{"1", true},
                                           BooleanCase{"-1", true}, BooleanCase{"maybe", true}));

TEST_F(SettingsStoreTest, ValuesTheControlsCannotTakeLeaveThemAsTheyWere)
{
    audio.wmaRates = {128000, 96000, 64000};
    storeValues("\"File Format\"=\"7\"\n"
                "\"OGG CBR Bitrate\"=\"9\"\n"
                "\"OGG VBR Bitrate\"=\"abc\"\n"
                "\"MP3 CBR Bitrate\"=\"-2\"\n"
                "\"MP3 VBR Bitrate\"=\"-1\"\n"
                "\"Drive Index\"=\"5\"\n");
    ASSERT_TRUE(startWindow());
    EXPECT_TRUE(format().optExtractMode[settings::kFormatIpod]->isChecked());
    EXPECT_EQ(format().cmbOGGCBitrate->currentIndex(), -1); // as designed: no selection before loading
    EXPECT_EQ(format().cmbOGGVBitrate->currentIndex(), -1);
    EXPECT_EQ(format().cmbMP3CBitrate->currentIndex(), -1);
    EXPECT_EQ(format().cmbMP3VBitrate->currentIndex(), -1); // "-1" is the stored "no selection"
    // The default position 4 lies past a three-rate list: the first rate stays selected.
    EXPECT_EQ(format().cmbWMAEncodingBitrate->currentText(), QStringLiteral("128 Kbps"));
    EXPECT_EQ(window->cdDrivePanel.cmbCDDrives->currentIndex(), 0);
    EXPECT_EQ(window->DriveIndex, 1);
}

TEST_F(SettingsStoreTest, LoadingTheShownDrivePositionKeepsTheCheckmarks)
{
    ASSERT_TRUE(startWindow());
    QTreeWidgetItem* row = window->trackPanel.lsTracks->topLevelItem(1);
    ASSERT_NE(row, nullptr);
    row->setCheckState(0, Qt::Checked);
    send("IDC_FS_ShowExtract");
    send("IDC_FS_Settings");
    ASSERT_EQ(window->trackPanel.lsTracks->topLevelItem(1), row);
    EXPECT_EQ(row->checkState(0), Qt::Checked);
}

TEST_F(SettingsStoreTest, AnEmptiedTagIsStoredWithoutDataAndLoadsAsTheBoxsText)
{
    ASSERT_TRUE(startWindow());
    format().txtWMATags[1]->clear();
    send("IDC_FS_Apply");
    format().txtWMATags[1]->setText(QStringLiteral("Typed since"));
    send("IDC_FS_Settings");
    EXPECT_EQ(format().txtWMATags[1]->text(), QStringLiteral("Typed since"));
    window.reset();
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(format().txtWMATags[1]->text(), QStringLiteral("Artist"));
}

TEST_F(SettingsStoreTest, AnUnreadableSettingsFileIsNamedOnceAtStartAndTheDefaultsApply)
{
    registry.writeHive(QByteArray(kKey) + "\"Extract Path\"=\"/music/half writ");
    ASSERT_TRUE(startWindow());
    const QStringList kept = QDir(registry.folder()).entryList({QStringLiteral("*.broken-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = registry.folder() + QLatin1Char('/') + kept.front();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{
                  QStringLiteral("The settings file could not be read, so Tamberlyn starts with its default "
                                 "settings.\r\nThe file was kept as ")
                      + keptPath,
                  QStringLiteral("Tamberlyn"), platform::MessageIcon::Information, platform::MessageButtons::Ok}));
    EXPECT_EQ(window->generalOptions.txtExtractPath->text(), QDir::homePath() + QStringLiteral("/Ripped Audio"));

    // Said once: the panels' reloads and the next start are quiet.
    send("IDC_FS_ShowExtract");
    send("IDC_FS_Settings");
    window.reset();
    ASSERT_TRUE(startWindow()); // (the double, still initialised, answers the second start's audio box)
    const auto aboutTheFile = std::count_if(boxes.shown.begin(), boxes.shown.end(), [](const auto& box) {
        return box.text.contains(QStringLiteral("settings file"));
    });
    EXPECT_EQ(aboutTheFile, 1);
}

// Counts the times the hive file is replaced (a new file renamed over it) while `action` runs.
int hiveReplacements(const TemporaryRegistry& registry, const std::function<void()>& action)
{
    QDir().mkpath(registry.folder());
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watcher, 0);
    EXPECT_GE(inotify_add_watch(watcher, QFile::encodeName(registry.folder()).constData(), IN_MOVED_TO), 0);
    action();
    const QByteArray hiveName = QFile::encodeName(QFileInfo(registry.hiveFile()).fileName());
    int count = 0;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && hiveName == event->name)
                ++count;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watcher);
    return count;
}

TEST_F(SettingsStoreTest, ApplyWritesTheHiveOnceAndOnlyWhenSomethingChanged)
{
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(hiveReplacements(registry, [&] { send("IDC_FS_Apply"); }), 1);
    const QByteArray first = registry.hiveText();
    // The 18 designed values, "FLAC Level", "Online Lookups", "Test And Copy" and "Eject After Ripping".
    EXPECT_EQ(first.count("\"=\""), 22) << first.toStdString();
    EXPECT_TRUE(first.contains("\"Eject After Ripping\"=\"False\"")) << first.toStdString();

    EXPECT_EQ(hiveReplacements(registry, [&] { send("IDC_FS_Apply"); }), 0); // nothing changed
    EXPECT_EQ(registry.hiveText(), first);

    format().cmbOGGCBitrate->setCurrentIndex(7);
    format().txtWMATags[2]->setText(QStringLiteral("Lanterns"));
    EXPECT_EQ(hiveReplacements(registry, [&] { send("IDC_FS_Apply"); }), 1);
    EXPECT_EQ(boxes.shown.size(), 3u);
    for (const platform::MessageBoxRequest& box : boxes.shown)
        EXPECT_EQ(box.text, QStringLiteral("Settings have been saved."));
    window.reset();
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(format().cmbOGGCBitrate->currentIndex(), 7);
    EXPECT_EQ(format().txtWMATags[2]->text(), QStringLiteral("Lanterns"));
}

TEST_F(SettingsStoreTest, AFailedWriteShowsTheErrorBoxAndKeepsWhatWasStored)
{
    storeValues(";read-only\n\"Extract Path\"=\"/music/old\"\n");
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(window->generalOptions.txtExtractPath->text(), QStringLiteral("/music/old"));
    window->generalOptions.txtExtractPath->setText(QStringLiteral("/music/new"));
    send("IDC_FS_Apply");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{QStringLiteral("Settings could not be saved.\r\n") + registry.hiveFile(),
                                           QStringLiteral("Error"), platform::MessageIcon::Critical,
                                           platform::MessageButtons::Ok}));
    window.reset();
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(window->generalOptions.txtExtractPath->text(), QStringLiteral("/music/old"));
}

TEST_F(SettingsStoreTest, BrowseSetsTheFolderAndACancelOrANonFolderKeepsIt)
{
    fakes::ScriptedFolderBrowser browser;
    ASSERT_TRUE(startWindow());
    QLineEdit* path = window->generalOptions.txtExtractPath;
    const QString before = path->text();

    for (const QString& answer : {QString(), programFolder.filePath(QStringLiteral("Main.swf"))}) {
        browser.answer = answer;
        window->generalOptions.cmdBrowseFolder->click();
        EXPECT_EQ(path->text(), before);
    }
    browser.answer = programFolder.path();
    window->generalOptions.cmdBrowseFolder->click();
    EXPECT_EQ(path->text(), programFolder.path());
    EXPECT_EQ(browser.titles.last(), QStringLiteral("Please, Select a folder to be the extraction path."));
}

// The desktop's own chooser opens at the output folder when it exists, else at the home folder, and
// never at the working folder (the program's).
TEST_F(SettingsStoreTest, TheChooserOpensAtTheOutputFolderOrTheHomeFolder)
{
    ASSERT_TRUE(startWindow());
    ASSERT_EQ(QDir::currentPath(), QDir(programFolder.path()).canonicalPath());
    QTemporaryDir outputFolder;
    const std::vector<std::pair<QString, QString>> cases = {
        {outputFolder.path(), outputFolder.path()},
        {outputFolder.filePath(QStringLiteral("not there")), QDir::homePath()},
        {QString(), QDir::homePath()},
    };
    for (const auto& [text, expected] : cases) {
        window->generalOptions.txtExtractPath->setText(text);
        QString openedAt;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                openedAt = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start(10);
        window->generalOptions.cmdBrowseFolder->click();
        EXPECT_EQ(QDir(openedAt).canonicalPath(), QDir(expected).canonicalPath()) << text.toStdString();
        EXPECT_EQ(window->generalOptions.txtExtractPath->text(), text); // cancelled
    }
}

} // namespace

// The online checks are kept as "1"/"0", "Eject After Ripping" as "True"/"False"; the user's own read offset correction
// is kept for the drive it was given for (by the name the drive reports), and follows the drive chosen in the list.
TEST_F(SettingsStoreTest, TheOnlineChecksAndEachDrivesOwnReadOffsetAreKept)
{
    audio.drives[0].identity = bass::CdDriveIdentity{"PLEXTOR ", "DVDR   PX-716A  "};
    audio.drives[1].identity = bass::CdDriveIdentity{"HL-DT-ST", "DVDRAM GH24NSB0"};
    ASSERT_TRUE(startWindow());
    settings::GeneralOptionsPanel& general = window->generalOptions;
    EXPECT_TRUE(general.chkOnlineLookups->isChecked());
    EXPECT_FALSE(general.chkTestAndCopy->isChecked());
    EXPECT_FALSE(general.chkOwnReadOffset->isChecked());
    EXPECT_FALSE(general.spnReadOffset->isEnabled());
    EXPECT_FALSE(general.chkEjectAfterRipping->isChecked());

    QComboBox* drives = window->cdDrivePanel.cmbCDDrives;
    const auto choose = [&](int drive) {
        const int row = drives->findData(drive);
        ASSERT_GE(row, 0);
        drives->setCurrentIndex(row);
        emit drives->activated(row);
    };
    choose(0); // listed second: its letter comes after the other drive's
    general.chkOnlineLookups->setChecked(false);
    general.chkTestAndCopy->setChecked(true);
    general.chkOwnReadOffset->setChecked(true);
    EXPECT_TRUE(general.spnReadOffset->isEnabled());
    general.spnReadOffset->setValue(30);
    general.chkEjectAfterRipping->setChecked(true);
    send("IDC_FS_Apply");
    QByteArray hive = registry.hiveText();
    EXPECT_TRUE(hive.contains("\"Eject After Ripping\"=\"True\"")) << hive.toStdString();
    EXPECT_TRUE(hive.contains("\"Online Lookups\"=\"0\"")) << hive.toStdString();
    EXPECT_TRUE(hive.contains("\"Test And Copy\"=\"1\"")) << hive.toStdString();
    EXPECT_TRUE(hive.contains("\"Read Offset: PLEXTOR - DVDR PX-716A\"=\"30\"")) << hive.toStdString();
    EXPECT_FALSE(hive.contains("HL-DT-ST")) << "the other drive has no value of its own";

    choose(1);
    EXPECT_FALSE(general.chkOwnReadOffset->isChecked());
    choose(0);
    EXPECT_TRUE(general.chkOwnReadOffset->isChecked());
    EXPECT_EQ(general.spnReadOffset->value(), 30);

    window.reset();
    ASSERT_TRUE(startWindow());
    EXPECT_FALSE(window->generalOptions.chkOnlineLookups->isChecked());
    EXPECT_TRUE(window->generalOptions.chkTestAndCopy->isChecked());
    EXPECT_TRUE(window->generalOptions.chkEjectAfterRipping->isChecked());
    EXPECT_TRUE(window->generalOptions.chkOwnReadOffset->isChecked());
    EXPECT_EQ(window->generalOptions.spnReadOffset->value(), 30);

    // No longer the user's own: the value is emptied, and the drive has none after a restart.
    window->generalOptions.chkOwnReadOffset->setChecked(false);
    send("IDC_FS_Apply");
    window.reset();
    ASSERT_TRUE(startWindow());
    EXPECT_FALSE(window->generalOptions.chkOwnReadOffset->isChecked());
    EXPECT_EQ(window->generalOptions.spnReadOffset->value(), 0);
}
