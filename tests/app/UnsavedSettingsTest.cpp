// Settings changed in the panels and not saved, when the face asks for the stored settings again
// ("IDC_FS_ShowExtract", "IDC_FS_Settings"): one question, and each answer's outcome on the real
// panels; no question when the panels hold what the store holds; a failed save loses nothing.
#include "platform/dialogs/QtMessageBoxes.h"
#include "platform/movie/MovieControl.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char kKey[] = "[HKEY_LOCAL_MACHINE\\Software\\Orvandel Tamberlyn\\Settings]\n";
// OGG into /music/stored: what the store holds before each case.
const char kStored[] = "\"Extract Path\"=\"/music/stored\"\n\"File Format\"=\"4\"\n";

const platform::MessageBoxRequest kQuestion{QStringLiteral("Save the changed settings?"), QStringLiteral("Tamberlyn"),
                                            platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel};

class UnsavedSettingsTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override { audio.drives = {discDrive(3)}; }

    // Starts the window over the stored values (a store that cannot be written when `readOnly`).
    void startOverStore(bool readOnly = false)
    {
        registry.writeHive(QByteArray(kKey) + (readOnly ? ";read-only\n" : "") + kStored);
        ASSERT_TRUE(startWindow());
        ASSERT_TRUE(formatChosen(settings::kFormatOgg));
        boxes.shown.clear();
    }
    // What the user does: FLAC and another folder, not saved.
    void changeFormatAndFolder()
    {
        window->formatPanel.optExtractMode[settings::kFormatFlac]->setChecked(true);
        window->generalOptions.txtExtractPath->setText(QStringLiteral("/music/chosen"));
    }
    bool formatChosen(int format) const { return window->formatPanel.optExtractMode[std::size_t(format)]->isChecked(); }
    QString folder() const { return window->generalOptions.txtExtractPath->text(); }
    bool changesKept() const
    {
        return formatChosen(settings::kFormatFlac) && folder() == QStringLiteral("/music/chosen");
    }
    bool storedShown() const
    {
        return formatChosen(settings::kFormatOgg) && folder() == QStringLiteral("/music/stored");
    }

    // A settings button of the face: it hides the panels, then sends its command.
    void press(const char* command)
    {
        window->Flash_FSCommand(QStringLiteral("IDC_FS_Hide"), QString());
        window->Flash_FSCommand(QString::fromLatin1(command), QString());
    }
    // The track panel is shown and lies above the movie.
    bool trackPanelShown() const
    {
        const QObjectList& children = window->children();
        return !window->trackPanel.frMain->isHidden()
            && children.indexOf(window->trackPanel.frMain) > children.indexOf(window->Flash);
    }
};

struct AnswerCase {
    const char* name;
    const char* command;
    platform::MessageAnswer answer;
    bool saved; // the changes are in the store afterwards
    bool kept; // the panels still show the changes (else the stored values)
    bool trackPanel; // the track panel is shown (IDC_FS_ShowExtract only)
};

class UnsavedSettingsAnswerTest : public UnsavedSettingsTest, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(UnsavedSettingsAnswerTest, OneQuestionThenSaveDiscardOrStay)
{
    startOverStore();
    changeFormatAndFolder();
    boxes.answers = {GetParam().answer};
    press(GetParam().command);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], kQuestion);
    const std::string hive = registry.hiveText().toStdString();
    if (GetParam().saved) {
        EXPECT_THAT(hive, HasSubstr("\"File Format\"=\"5\""));
        EXPECT_THAT(hive, HasSubstr("\"Extract Path\"=\"/music/chosen\""));
    } else {
        EXPECT_THAT(hive, HasSubstr("\"File Format\"=\"4\""));
        EXPECT_THAT(hive, HasSubstr("\"Extract Path\"=\"/music/stored\""));
    }
    EXPECT_EQ(changesKept(), GetParam().kept);
    EXPECT_EQ(storedShown(), !GetParam().kept);
    if (std::string(GetParam().command) == "IDC_FS_ShowExtract") {
        EXPECT_EQ(trackPanelShown(), GetParam().trackPanel);
    }

    // Whatever was answered, the panels now hold nothing new or the user chose to keep it: asked
    // again only after Cancel.
    boxes.shown.clear();
    boxes.answers = {platform::MessageAnswer::Cancel};
    press(GetParam().command);
    EXPECT_EQ(boxes.shown.size(), GetParam().answer == platform::MessageAnswer::Cancel ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedSettingsAnswerTest,
    ::testing::Values(
        AnswerCase{"TracksYes", "IDC_FS_ShowExtract", platform::MessageAnswer::Yes, true, true, true},
        AnswerCase{"TracksNo", "IDC_FS_ShowExtract", platform::MessageAnswer::No, false, false, true},
        AnswerCase{"TracksCancel", "IDC_FS_ShowExtract", platform::MessageAnswer::Cancel, false, true, false},
        AnswerCase{"ReloadYes", "IDC_FS_Settings", platform::MessageAnswer::Yes, true, true, false},
        AnswerCase{"ReloadNo", "IDC_FS_Settings", platform::MessageAnswer::No, false, false, false},
        AnswerCase{"ReloadCancel", "IDC_FS_Settings", platform::MessageAnswer::Cancel, false, true, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& testInfo) { return std::string(testInfo.param.name); });

// Cancel means staying where the user was: the face hid the format panel before asking for the
// tracks, so the format panel comes back on top and the face is told to show its section again.
TEST_F(UnsavedSettingsTest, CancelPutsBackThePanelTheUserWasOnAndTellsTheFace)
{
    startOverStore();
    press("IDC_FS_output format");
    changeFormatAndFolder();
    audio.calls.clear();
    boxes.answers = {platform::MessageAnswer::Cancel};
    press("IDC_FS_ShowExtract");

    const QObjectList& children = window->children();
    EXPECT_FALSE(window->formatPanel.frFileFormat->isHidden());
    EXPECT_GT(children.indexOf(window->formatPanel.frFileFormat), children.indexOf(window->Flash));
    EXPECT_FALSE(trackPanelShown());
    std::vector<std::string> sections;
    for (const std::string& call : audio.calls) {
        if (call.rfind("SetVariable(_root.Section,", 0) == 0)
            sections.push_back(call);
    }
    EXPECT_THAT(sections, ElementsAre("SetVariable(_root.Section,)", "SetVariable(_root.Section,format)"));

    // Answered No, the track panel shows as asked and the face needs no word.
    press("IDC_FS_output format");
    changeFormatAndFolder();
    audio.calls.clear();
    boxes.answers = {platform::MessageAnswer::No};
    press("IDC_FS_ShowExtract");
    EXPECT_TRUE(trackPanelShown());
    for (const std::string& call : audio.calls)
        EXPECT_EQ(call.find("_root.Section"), std::string::npos) << call;
}

TEST_F(UnsavedSettingsTest, NoQuestionOnAFirstRunWithUntouchedPanels)
{
    ASSERT_TRUE(startWindow());
    boxes.shown.clear();
    press("IDC_FS_ShowExtract");
    EXPECT_TRUE(trackPanelShown());
    press("IDC_FS_Settings");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(UnsavedSettingsTest, NoQuestionWhenThePanelsHoldWhatIsStored)
{
    startOverStore();
    press("IDC_FS_ShowExtract");
    press("IDC_FS_Settings");
    EXPECT_TRUE(boxes.shown.empty());

    // Changed and changed back: nothing to save.
    changeFormatAndFolder();
    window->formatPanel.optExtractMode[settings::kFormatOgg]->setChecked(true);
    window->generalOptions.txtExtractPath->setText(QStringLiteral("/music/stored"));
    press("IDC_FS_ShowExtract");
    EXPECT_TRUE(boxes.shown.empty());

    // Saved with "IDC_FS_Apply": the store holds the changes.
    changeFormatAndFolder();
    window->Flash_FSCommand(QStringLiteral("IDC_FS_Apply"), QString());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Settings have been saved."));
    press("IDC_FS_ShowExtract");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(changesKept());
    EXPECT_TRUE(trackPanelShown());
}

// Any stored value counts, not only the format and the folder: one from each panel.
TEST_F(UnsavedSettingsTest, EveryPanelsValuesAreCompared)
{
    const std::vector<std::pair<const char*, std::function<void(frmMain&)>>> changes = {
        {"MP3 bitrate", [](frmMain& w) { w.formatPanel.cmbMP3CBitrate->setCurrentIndex(0); }},
        {"WMA tag", [](frmMain& w) { w.formatPanel.txtWMATags[3]->setText(QStringLiteral("Live")); }},
        {"FLAC level", [](frmMain& w) { w.formatPanel.cmbFLACLevel->setCurrentIndex(8); }},
        {"lookups", [](frmMain& w) { w.generalOptions.chkOnlineLookups->toggle(); }},
        {"test and copy", [](frmMain& w) { w.generalOptions.chkTestAndCopy->toggle(); }},
    };
    startOverStore();
    for (const auto& [name, change] : changes) {
        boxes.shown.clear();
        change(*window);
        boxes.answers = {platform::MessageAnswer::No};
        press("IDC_FS_Settings");
        EXPECT_EQ(boxes.shown.size(), 1u) << name;
        press("IDC_FS_Settings"); // discarded: nothing left to ask about
        EXPECT_EQ(boxes.shown.size(), 1u) << name;
    }
}

TEST_F(UnsavedSettingsTest, AFailedSaveIsReportedAndTheChangesStay)
{
    startOverStore(true);
    changeFormatAndFolder();
    boxes.answers = {platform::MessageAnswer::Yes};
    press("IDC_FS_ShowExtract");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0], kQuestion);
    EXPECT_EQ(boxes.shown[1],
              (platform::MessageBoxRequest{QStringLiteral("Settings could not be saved.\r\n") + registry.hiveFile(),
                                           QStringLiteral("Error"), platform::MessageIcon::Critical,
                                           platform::MessageButtons::Ok}));
    EXPECT_TRUE(changesKept());
    EXPECT_FALSE(trackPanelShown());
    EXPECT_THAT(registry.hiveText().toStdString(), Not(HasSubstr("/music/chosen")));
}

// The desktop's own box: the three buttons, each answering as it says; Escape means Cancel.
TEST_F(UnsavedSettingsTest, TheDesktopBoxAnswersYesNoOrCancel)
{
    ASSERT_TRUE(startWindow());
    platform::QtMessageBoxes desktopBoxes;
    desktopBoxes.setOwner(window.get());
    platform::MessageBoxes* previous = platform::installMessageBoxes(&desktopBoxes);
    const auto click = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox* box) { box->button(which)->click(); };
    };
    const std::vector<std::pair<std::function<void(QMessageBox*)>, platform::MessageAnswer>> presses = {
        {click(QMessageBox::Yes), platform::MessageAnswer::Yes},
        {click(QMessageBox::No), platform::MessageAnswer::No},
        {click(QMessageBox::Cancel), platform::MessageAnswer::Cancel},
        {[](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, platform::MessageAnswer::Cancel},
    };
    for (const auto& [press, expected] : presses) {
        int buttons = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&, act = press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible() && buttons == 0) {
                buttons = int(box->buttons().size());
                act(box);
            }
        });
        poll.start(10);
        EXPECT_EQ(platform::showMessageBox(kQuestion), expected);
        EXPECT_EQ(buttons, 3);
    }
    platform::installMessageBoxes(previous);
}

} // namespace
