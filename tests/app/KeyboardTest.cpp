// The keyboard on the real face and panels: Tab from the face into the raised panel and the track
// list and back, Space on the face and in the list, and the window's shortcuts.
#include "platform/audio/modBass.h"
#include "platform/movie/MovieControl.h"
#include "support/RealFaceFixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <gmock/gmock.h>

#include <functional>

using ::testing::ElementsAre;

namespace {

class KeyboardTest : public testing_support::RealFaceFixture {
protected:
    void SetUp() override
    {
        RealFaceFixture::SetUp();
        if (HasFatalFailure())
            return;
        window->tmrPlaybackPosition->stop();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->Flash->setFocus(Qt::OtherFocusReason);
        commands = std::make_unique<QSignalSpy>(window->Flash, &platform::MovieControl::FSCommand);
    }

    // The face's commands sent since the last call.
    std::vector<std::string> takeCommands()
    {
        std::vector<std::string> sent;
        for (const QList<QVariant>& arguments : *commands)
            sent.push_back(arguments.at(0).toString().toStdString());
        commands->clear();
        return sent;
    }

    void press(QKeyCombination key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
    }

    // Where the keyboard focus is: a widget's name, or "face:" and the face control's name.
    std::string focusName() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return "(none)";
        if (focus == window->Flash) {
            QQuickItem* item = window->Flash->quickWindow()->activeFocusItem();
            return "face:" + (item ? item->objectName().toStdString() : std::string("(none)"));
        }
        return focus->objectName().toStdString();
    }

    std::unique_ptr<QSignalSpy> commands;
};

// Tab walks the face's controls, then the raised panel's controls and its track list, then the face
// again; Shift+Tab walks back. Nothing outside the raised panel (the panels under the face, the
// buttons it covers) takes the focus.
TEST_F(KeyboardTest, TabLeavesTheFaceIntoTheRaisedPanelAndTheTrackListAndComesBack)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_ShowExtract"), QString());
    std::vector<std::string> forward;
    for (int step = 0; step < 60; ++step) {
        press(Qt::Key_Tab);
        forward.push_back(focusName());
    }
    const auto at = [&](const std::string& name) {
        return std::find(forward.begin(), forward.end(), name) - forward.begin();
    };
    ASSERT_LT(at("face:ripButton"), 60) << "Tab does not reach the face's last control";
    // Right after the face's last control: the panel's first control, then the list among the others.
    EXPECT_EQ(forward[std::size_t(at("face:ripButton") + 1)], "txtCDArtist");
    EXPECT_LT(at("lsTracks"), 60);
    for (const std::string& name : forward) {
        if (name.rfind("face:", 0) == 0)
            continue;
        QWidget* widget = window->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(window->trackPanel.frMain->isAncestorOf(widget)) << name << " is not on the track panel";
    }
    // From the panel's last control Tab comes back to the face's first one.
    const std::size_t list = std::size_t(at("lsTracks"));
    ASSERT_LT(list + 1, forward.size());
    EXPECT_EQ(forward[list + 1], "face:settingsButton");

    // Shift+Tab from the face's first control goes back to the panel's last control, and from the
    // panel's first control to the face's last one.
    for (int step = 0; step < 60 && focusName() != "face:settingsButton"; ++step)
        press(Qt::Key_Tab);
    const QKeyCombination backtab(Qt::ShiftModifier, Qt::Key_Backtab);
    press(backtab);
    EXPECT_EQ(focusName(), "lsTracks");
    for (int step = 0; step < 10 && focusName() != "txtCDArtist"; ++step)
        press(backtab);
    ASSERT_EQ(focusName(), "txtCDArtist");
    press(backtab);
    EXPECT_EQ(focusName(), "face:ripButton");
}

TEST_F(KeyboardTest, TabReachesTheSettingsPanelThatIsRaised)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_Hide"), QString());
    window->Flash_FSCommand(QStringLiteral("IDC_FS_General"), QString());
    bool reached = false;
    for (int step = 0; step < 40 && !reached; ++step) {
        press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus != window->Flash) {
            ASSERT_TRUE(window->generalOptions.frGeneralOptions->isAncestorOf(focus)) << focusName();
            reached = true;
        }
    }
    EXPECT_TRUE(reached);
}

// Space on the face pauses a playing track and resumes a paused one, through the face's commands;
// Space typed into a text box stays there.
TEST_F(KeyboardTest, SpaceOnTheFacePausesAndResumesButNotWhileTyping)
{
    window->selectRow(1);
    window->Flash_FSCommand(QStringLiteral("IDC_FS_Play"), QString());
    ASSERT_EQ(bass::BASS_ChannelIsActive(window->PlaybackChannel), bass::kActivePlaying);
    takeCommands();

    press(Qt::Key_Space);
    EXPECT_THAT(takeCommands(), ElementsAre("IDC_FS_Pause"));
    EXPECT_EQ(bass::BASS_ChannelIsActive(window->PlaybackChannel), bass::kActivePaused);
    press(Qt::Key_Space);
    EXPECT_THAT(takeCommands(), ElementsAre("IDC_FS_Play"));
    EXPECT_EQ(bass::BASS_ChannelIsActive(window->PlaybackChannel), bass::kActivePlaying);

    window->Flash_FSCommand(QStringLiteral("IDC_FS_ShowExtract"), QString());
    QLineEdit* artist = window->trackPanel.txtCDArtist;
    artist->setFocus();
    artist->setText(QStringLiteral("The"));
    artist->end(false);
    takeCommands();
    press(Qt::Key_Space);
    EXPECT_TRUE(takeCommands().empty());
    EXPECT_EQ(artist->text(), QStringLiteral("The "));
    EXPECT_EQ(bass::BASS_ChannelIsActive(window->PlaybackChannel), bass::kActivePlaying);
}

// Space toggles the check box of the row in the list, whichever of its cells is current.
TEST_F(KeyboardTest, SpaceTogglesTheCurrentRowsCheckBox)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_ShowExtract"), QString());
    QTreeWidget* list = window->trackPanel.lsTracks;
    list->setFocus();
    for (int column : {int(cd::kColumnTrack), int(cd::kColumnTitle)}) {
        list->setCurrentItem(list->topLevelItem(2), column);
        press(Qt::Key_Space);
        EXPECT_EQ(list->topLevelItem(2)->checkState(cd::kColumnTrack), Qt::Checked) << column;
        press(Qt::Key_Space);
        EXPECT_EQ(list->topLevelItem(2)->checkState(cd::kColumnTrack), Qt::Unchecked) << column;
    }
    EXPECT_EQ(list->topLevelItem(1)->checkState(cd::kColumnTrack), Qt::Unchecked);
}

// The window's shortcuts send the face's own commands.
struct ShortcutCase {
    const char* name;
    QKeyCombination key;
    const char* command;
};

class ShortcutTest : public KeyboardTest, public ::testing::WithParamInterface<ShortcutCase> { };

TEST_P(ShortcutTest, SendsTheFacesCommand)
{
    const ShortcutCase& c = GetParam();
    // Nothing plays: the rip and the close have nothing to stop.
    press(c.key);
    EXPECT_THAT(takeCommands(), ElementsAre(c.command));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTest,
    ::testing::Values(ShortcutCase{"F1", QKeyCombination(Qt::Key_F1), "IDC_FS_Help"},
                      ShortcutCase{"CtrlR", QKeyCombination(Qt::ControlModifier, Qt::Key_R), "IDC_FS_ExtractBtn"},
                      ShortcutCase{"CtrlE", QKeyCombination(Qt::ControlModifier, Qt::Key_E), "IDC_FS_OpenFiles"},
                      ShortcutCase{"CtrlQ", QKeyCombination(Qt::ControlModifier, Qt::Key_Q), "IDC_FS_Close"}),
    [](const ::testing::TestParamInfo<ShortcutCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KeyboardTest, CtrlEOpensAndClosesTheTray)
{
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_E));
    EXPECT_TRUE(audio.drives[0].doorOpen);
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_E));
    EXPECT_FALSE(audio.drives[0].doorOpen);
}

// Ctrl+R rips once: pressed again while the ripping window is open, nothing more happens.
TEST_F(KeyboardTest, CtrlROpensTheRippingWindowOnce)
{
    // No row is checked: the ripping window opens, says it ripped nothing, and closes.
    int pressedWhileOpen = 0;
    boxes.whileOpen = [&](const platform::MessageBoxRequest&) {
        if (pressedWhileOpen++ > 0)
            return;
        for (QWidget* target : {static_cast<QWidget*>(window.get()), QApplication::activeWindow()}) {
            if (target)
                QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
    };
    window->Flash->setFocus();
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_R));
    QCoreApplication::processEvents();
    EXPECT_THAT(takeCommands(), ElementsAre("IDC_FS_ExtractBtn"));
    int completions = 0;
    for (const platform::MessageBoxRequest& box : boxes.shown)
        completions += box.title == QStringLiteral("Ripping Completed") ? 1 : 0;
    EXPECT_EQ(completions, 1);
    EXPECT_GE(pressedWhileOpen, 1);
}

// A title being edited keeps its Space: no check is toggled and no command is sent.
TEST_F(KeyboardTest, TheTitleEditorKeepsItsSpace)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_ShowExtract"), QString());
    QTreeWidget* list = window->trackPanel.lsTracks;
    list->setFocus();
    list->editItem(list->topLevelItem(0), cd::kColumnTitle);
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Intro"));
    press(Qt::Key_Space);
    EXPECT_EQ(editor->text(), QStringLiteral("Intro "));
    EXPECT_EQ(list->topLevelItem(0)->checkState(cd::kColumnTrack), Qt::Unchecked);
    EXPECT_TRUE(takeCommands().empty());
}

// Every control a user can reach on the panels and on the face has a name for screen readers and
// a tip for the mouse.
TEST_F(KeyboardTest, EveryPanelControlAndFaceButtonHasANameAndATip)
{
    const QList<QWidget*> panels{window->trackPanel.frMain, window->cdDrivePanel.frCDInfo,
                                 window->formatPanel.frFileFormat, window->generalOptions.frGeneralOptions};
    int controls = 0;
    for (QWidget* panel : panels) {
        for (QWidget* widget : panel->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)
                || qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
                || qobject_cast<QAbstractItemView*>(widget)
                || (qobject_cast<QLineEdit*>(widget) && qobject_cast<QGroupBox*>(widget->parentWidget()))
                || (qobject_cast<QLineEdit*>(widget) && widget->parentWidget() == window->trackPanel.frMain);
            // Parts of a control (a list's header, a drop-down's popup list) are not controls.
            if (!control || qobject_cast<QScrollBar*>(widget) || qobject_cast<QHeaderView*>(widget)
                || widget->window() != window.get() || qobject_cast<QComboBox*>(widget->parentWidget())
                || qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
                continue;
            ++controls;
            const std::string what = std::string(widget->metaObject()->className()) + " "
                + widget->objectName().toStdString() + " in " + widget->parentWidget()->objectName().toStdString();
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << what;
            EXPECT_FALSE(widget->toolTip().isEmpty()) << what;
        }
    }
    EXPECT_GT(controls, 40);

    int buttons = 0;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->property("command").isValid() && item->property("caption").isValid()) {
            ++buttons;
            const std::string name = item->objectName().toStdString();
            QQmlExpression accessibleName(qmlContext(item), item, QStringLiteral("Accessible.name"));
            EXPECT_FALSE(accessibleName.evaluate().toString().isEmpty()) << name;
            EXPECT_FALSE(item->property("caption").toString().isEmpty()) << name;
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window->Flash->rootObject());
    EXPECT_GE(buttons, 20);
}

} // namespace
