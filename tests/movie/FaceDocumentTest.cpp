// The face document (build/bin/Main.swf) in the movie control, offscreen: the variables the
// program sets change what the face shows, real mouse clicks on its controls send the command
// texts the program understands, and no control lies where the program lays its panels.
#include "platform/movie/MovieControl.h"
#include "support/QuickItems.h"

#include <QImage>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using testing_support::findItem;

using platform::MovieControl;

// The macro must expand to a string literal: the compiler joins it to "/Main.swf" and
// QStringLiteral builds the result at compile time, so a run-time path cannot be used here.
const QString kFacePath = QStringLiteral(TAMBERLYN_PROGRAM_DIR "/Main.swf");

// Where the program lays its panels over the face (x 175 to 695, y 175 to 540).
const QRectF kPanelArea(175, 175, 520, 365);

using Variables = std::vector<std::pair<QString, QString>>;

// Keep _root.ChangeStatus as the last entry: silentCases() cuts off the last element to get the
// seven flags without the signal that makes them count.
const Variables kTransportOn = {{"_root.PlayEnabled", "1"},  {"_root.PreviousEnabled", "1"}, {"_root.NextEnabled", "1"},
                                {"_root.BeginEnabled", "1"}, {"_root.EndEnabled", "1"},      {"_root.StopEnabled", "1"},
                                {"_root.PauseEnabled", "1"}, {"_root.ChangeStatus", "1"}};
// _root.ChangeStatus is "1" here too, so buttons stay disabled because of their own flags and not
// because the signal is missing.
const Variables kTransportOff = {{"_root.PlayEnabled", "0"},  {"_root.PreviousEnabled", "0"},
                                 {"_root.NextEnabled", "0"},  {"_root.BeginEnabled", "0"},
                                 {"_root.EndEnabled", "0"},   {"_root.StopEnabled", "0"},
                                 {"_root.PauseEnabled", "0"}, {"_root.ChangeStatus", "1"}};
const Variables kLocked = {{"_root.lock", "1"}, {"_root.lockFlag", "1"}};
// The order and the repeated names matter, which is why Variables is a vector of pairs and not a
// map: a map would keep one value per name and lose the step from locked back to unlocked.
const Variables kLockedThenUnlocked = {
    {"_root.lock", "1"}, {"_root.lockFlag", "1"}, {"_root.lock", "0"}, {"_root.lockFlag", "1"}};

// The 25 command texts the program accepts.
const QStringList kProtocolCommands = {
    "IDC_FS_Drag",          "IDC_FS_Close",    "IDC_FS_Minimize",     "IDC_FS_Help",     "IDC_FS_ShowExtract",
    "IDC_FS_Hide",          "IDC_FS_Extract",  "IDC_FS_ShowSettings", "IDC_FS_General",  "IDC_FS_CD Drive",
    "IDC_FS_output format", "IDC_FS_lock",     "IDC_FS_Unlock",       "IDC_FS_unlock",   "IDC_FS_ExtractBtn",
    "IDC_FS_Begin",         "IDC_FS_End",      "IDC_FS_Play",         "IDC_FS_Stop",     "IDC_FS_Pause",
    "IDC_FS_Next",          "IDC_FS_Previous", "IDC_FS_OpenFiles",    "IDC_FS_Settings", "IDC_FS_Apply"};

enum class Gesture { Click, Press };

// An aggregate, so a row may stop after `before` and take a plain click with no hide command
// first. The two strings are bare pointers and must refer to literals or other static storage.
struct ControlCase {
    const char* objectName;
    const char* command;
    Variables before; // variables the program has set before the user acts
    Gesture gesture = Gesture::Click;
    // A control that shows a panel first hides the others: show commands leave them where they are.
    bool hidesFirst = false;
};

// The order counts, since OneSessionOfClicksSendsEveryProtocolCommand plays the rows on a single
// document and variables carry over. The first lockButton row sets nothing and needs an unlocked
// face, so it must come before the rows with kLocked. There are 26 rows for 25 commands because
// IDC_FS_lock is expected twice; IDC_FS_Unlock and IDC_FS_unlock differ in case and count as two
// commands.
const std::vector<ControlCase> kControlCases = {
    {"dragArea", "IDC_FS_Drag", {}, Gesture::Press},
    {"closeButton", "IDC_FS_Close", {}},
    {"minimizeButton", "IDC_FS_Minimize", {}},
    {"helpButton", "IDC_FS_Help", {}},
    {"tracksButton", "IDC_FS_ShowExtract", {}, Gesture::Click, true},
    {"discViewButton", "IDC_FS_Hide", {}},
    {"closePanelButton", "IDC_FS_Extract", {}},
    {"settingsButton", "IDC_FS_ShowSettings", {}, Gesture::Click, true},
    {"generalButton", "IDC_FS_General", {}, Gesture::Click, true},
    {"cdDriveButton", "IDC_FS_CD Drive", {}, Gesture::Click, true},
    {"outputFormatButton", "IDC_FS_output format", {}, Gesture::Click, true},
    {"lockButton", "IDC_FS_lock", {}},
    {"lockButton", "IDC_FS_lock", kLockedThenUnlocked},
    {"lockButton", "IDC_FS_unlock", kLocked},
    {"unlockChip", "IDC_FS_Unlock", kLocked},
    {"ripButton", "IDC_FS_ExtractBtn", {}},
    {"beginButton", "IDC_FS_Begin", kTransportOn},
    {"endButton", "IDC_FS_End", kTransportOn},
    {"playButton", "IDC_FS_Play", kTransportOn},
    {"stopButton", "IDC_FS_Stop", kTransportOn},
    {"pauseButton", "IDC_FS_Pause", kTransportOn},
    {"nextButton", "IDC_FS_Next", kTransportOn},
    {"previousButton", "IDC_FS_Previous", kTransportOn},
    {"trayButton", "IDC_FS_OpenFiles", {}},
    {"reloadButton", "IDC_FS_Settings", {}},
    {"applyButton", "IDC_FS_Apply", {}},
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter when a case fails; it has to stay in the same namespace as ControlCase.
void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.objectName << " -> \"" << c.command << "\" after " << c.before.size() << " variables";
}

// The transport buttons and the flag that enables each.
struct TransportCase {
    const char* objectName;
    const char* flag;
};

void PrintTo(const TransportCase& c, std::ostream* os)
{
    *os << c.objectName << " follows " << c.flag;
}

// Used in three ways: as the parameters of TransportFlag, as the list of other buttons that must
// stay disabled there, and as the source of the disabled cases in silentCases().
const std::vector<TransportCase> kTransportFlags = {
    {"playButton", "_root.PlayEnabled"},  {"previousButton", "_root.PreviousEnabled"},
    {"nextButton", "_root.NextEnabled"},  {"beginButton", "_root.BeginEnabled"},
    {"endButton", "_root.EndEnabled"},    {"stopButton", "_root.StopEnabled"},
    {"pauseButton", "_root.PauseEnabled"}};

// Appends in depth-first order, parent before children, and does not clear the vector. A missing
// property gives an invalid QVariant, while an empty command is still valid, so an item counts as
// a control by having the property, whatever its value.
void collectControls(QQuickItem* from, std::vector<QQuickItem*>& controls)
{
    // Every clickable part of the face carries the command it sends.
    if (from->property("command").isValid())
        controls.push_back(from);
    for (QQuickItem* child : from->childItems())
        collectControls(child, controls);
}

// Gives the item's bounds in scene coordinates, the system that kPanelArea and the 700 by 603
// window rectangle are written in, so items with different parents can be compared.
QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A cheap test for a blank picture. It samples every third pixel both ways, so a 700 by 603 image
// gives 234 * 201 = 47034 samples; a face of one flat colour returns 1 and an empty image 0.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

// GoogleTest builds a new fixture for each test, so a test starts with a freshly loaded document
// and empty records. Tests set variables, act on controls, then compare what sent_ collected;
// TearDown adds the check for QML warnings.
class FaceDocument : public ::testing::Test {
protected:
    // Has to run before the first engine loads a document, so that the QML is compiled from its
    // source and not taken from a cache file of an earlier run. The parameterised suites derived
    // from this fixture inherit it.
    static void SetUpTestSuite() { qputenv("QML_DISABLE_DISK_CACHE", "1"); }

    void SetUp() override
    {
        movie_ = std::make_unique<MovieControl>();
        // The same size as the document's root, so a point in the scene is also the point in the
        // widget; act() passes scene positions straight to the mouse functions.
        movie_->resize(700, 603);
        // Connected before the movie loads, so a command sent during loading would also land in
        // sent_ and break the exact comparisons.
        QObject::connect(movie_.get(), &MovieControl::FSCommand, movie_.get(),
                         [this](const QString& command, const QString& args) { sent_.emplace_back(command, args); });
        // Also connected ahead of LoadMovie, because bindings are first evaluated while the
        // document loads and their warnings would otherwise be missed.
        QObject::connect(movie_->engine(), &QQmlEngine::warnings, movie_.get(),
                         [this](const QList<QQmlError>& warnings) {
                             for (const QQmlError& warning : warnings)
                                 qmlWarnings_ << warning.toString();
                         });
        movie_->LoadMovie(0, kFacePath);
        QStringList problems;
        for (const QQmlError& error : movie_->errors())
            problems << error.toString();
        // The status is read straight after LoadMovie, so a document still loading fails here too.
        // A fatal failure in SetUp skips the test body, which can therefore use rootObject()
        // without checking it.
        ASSERT_EQ(movie_->status(), QQuickWidget::Ready) << problems.join('\n').toStdString();
        ASSERT_NE(movie_->rootObject(), nullptr);
        movie_->show();
        // Mouse events and frame grabs need a window that is really exposed; show() alone does not
        // wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(movie_.get()));
    }

    // Whatever a test did, the document ran without a warning (no failed binding or script).
    void TearDown() override { EXPECT_TRUE(qmlWarnings_.isEmpty()) << qmlWarnings_.join('\n').toStdString(); }

    // Uses EXPECT because ASSERT needs a function returning void. A missing item is reported here
    // but still comes back as null, so callers assert on the result before using it.
    QQuickItem* control(const char* name)
    {
        QQuickItem* item = findItem(movie_->rootObject(), QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << "no item named " << name;
        return item;
    }

    // Applies the pairs one by one in list order, so with a repeated name the later value is the
    // one that remains.
    void set(const Variables& variables)
    {
        for (const auto& [name, value] : variables)
            movie_->SetVariable(name, value);
    }

    void act(QQuickItem* item, Gesture gesture)
    {
        // The centre is computed in the item's own coordinates and then mapped, so the position of
        // its parents is taken into account; toPoint() rounds to a whole pixel.
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        if (gesture == Gesture::Click) {
            QTest::mouseClick(movie_.get(), Qt::LeftButton, Qt::NoModifier, centre);
        } else {
            QTest::mousePress(movie_.get(), Qt::LeftButton, Qt::NoModifier, centre);
            // The release leaves no button held down, which matters when further controls are used
            // on the same document after dragArea.
            QTest::mouseRelease(movie_.get(), Qt::LeftButton, Qt::NoModifier, centre);
        }
    }

    // The face after its short hover and enable transitions have settled.
    QImage grab()
    {
        QTest::qWait(400);
        return movie_->grabFramebuffer();
    }

    void saveScreenshot(const QImage& image, const QString& name)
    {
        // Without the environment variable the folder is empty and nothing is written. The folder
        // must already exist, as QImage::save does not create it.
        const QString folder = qEnvironmentVariable("TAMBERLYN_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(folder + '/' + name)) << "cannot write screenshot " << name.toStdString();
        }
    }

    std::unique_ptr<MovieControl> movie_;
    // Command and arguments in the order they were sent. It grows over the whole test unless the
    // test clears it.
    std::vector<std::pair<QString, QString>> sent_;
    QStringList qmlWarnings_;
};

// ---- Controls send the commands -------------------------------------------------------------

class FaceControlSends : public FaceDocument, public ::testing::WithParamInterface<ControlCase> { };

// Compares the full record, so a missing, extra, reordered or repeated command fails, as does a
// non-empty argument. A null QString equals an empty one, so either form of empty arguments
// passes.
TEST_P(FaceControlSends, ExactlyItsCommandWithEmptyArgs)
{
    const ControlCase& c = GetParam();
    set(c.before);
    QQuickItem* item = control(c.objectName);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());

    act(item, c.gesture);

    // For tracksButton this becomes IDC_FS_Hide followed by IDC_FS_ShowExtract; for closeButton it
    // is IDC_FS_Close alone.
    std::vector<std::pair<QString, QString>> expected;
    if (c.hidesFirst)
        expected.emplace_back(QStringLiteral("IDC_FS_Hide"), QString());
    expected.emplace_back(QString::fromLatin1(c.command), QString());
    EXPECT_EQ(sent_, expected);
}

INSTANTIATE_TEST_SUITE_P(Face, FaceControlSends, ::testing::ValuesIn(kControlCases),
                         [](const ::testing::TestParamInfo<ControlCase>& testInfo) {
                             // The index keeps names unique, which GoogleTest requires: lockButton
                             // has three rows and gives lockButton_11, lockButton_12 and
                             // lockButton_13.
                             return std::string(testInfo.param.objectName) + "_" + std::to_string(testInfo.index);
                         });

// Unlike the parameterised test, this one keeps a single document for all rows, so it also shows
// that controls still work after the ones before them were used.
TEST_F(FaceDocument, OneSessionOfClicksSendsEveryProtocolCommand)
{
    QSet<QString> heard;
    for (const ControlCase& c : kControlCases) {
        set(c.before);
        QQuickItem* item = control(c.objectName);
        ASSERT_NE(item, nullptr);
        sent_.clear();
        act(item, c.gesture);
        // Fatal, because the next line calls back(), which needs a non-empty vector.
        ASSERT_EQ(sent_.size(), c.hidesFirst ? 2u : 1u) << c.objectName;
        // The control's own command comes last. The leading IDC_FS_Hide of a panel control is not
        // counted, so that command has to be heard from discViewButton.
        heard.insert(sent_.back().first);
    }
    // Equality of the sets works both ways: a command no control sends fails, and so does a
    // control sending a text outside the protocol.
    EXPECT_EQ(heard, QSet<QString>(kProtocolCommands.begin(), kProtocolCommands.end()));
}

struct SilentCase {
    const char* objectName;
    Variables before;
};

void PrintTo(const SilentCase& c, std::ostream* os)
{
    *os << c.objectName << " after " << c.before.size() << " variables";
}

class DisabledControl : public FaceDocument, public ::testing::WithParamInterface<SilentCase> { };

// The click goes to the middle of the disabled control, and an empty record also proves that no
// item beneath it answered in its place.
TEST_P(DisabledControl, LooksDisabledAndSendsNothing)
{
    set(GetParam().before);
    QQuickItem* item = control(GetParam().objectName);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(item->isEnabled());

    act(item, Gesture::Click);

    EXPECT_TRUE(sent_.empty());
}

// Builds 7 * 3 + 2 = 23 cases. The names are pointers to the literals in kTransportFlags, so they
// stay valid after this function returns.
std::vector<SilentCase> silentCases()
{
    std::vector<SilentCase> cases;
    // Seven flags set to "1" but no _root.ChangeStatus, which is the last entry and falls away
    // with end() - 1.
    const Variables flagsWithoutSignal(kTransportOn.begin(), kTransportOn.end() - 1);
    for (const auto& [name, flag] : kTransportFlags) {
        // Three ways for a transport button to be disabled: nothing set yet, its flag off with the
        // signal given, and its flag on without the signal.
        cases.push_back({name, {}});
        cases.push_back({name, kTransportOff});
        cases.push_back({name, flagsWithoutSignal});
    }
    // The chip is disabled both before any lock was reported and after a lock was taken back, so
    // the second case catches a state that sticks.
    cases.push_back({"unlockChip", {}});
    cases.push_back({"unlockChip", kLockedThenUnlocked});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Face, DisabledControl, ::testing::ValuesIn(silentCases()),
                         [](const ::testing::TestParamInfo<SilentCase>& testInfo) {
                             return std::string(testInfo.param.objectName) + "_" + std::to_string(testInfo.index);
                         });

// ---- Variables change the face ----------------------------------------------------------------

class TransportFlag : public FaceDocument, public ::testing::WithParamInterface<TransportCase> { };

// Shows that _root.ChangeStatus acts as a gate and not as a one-time trigger: while it is "1" a
// flag change takes effect at once, and setting it back to "0" disables the button although its
// flag is still "1".
TEST_P(TransportFlag, EnablesItsButtonOnceChangeStatusIsSet)
{
    const auto& [buttonName, flag] = GetParam();
    QQuickItem* button = control(buttonName);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());

    movie_->SetVariable(flag, "1");
    EXPECT_FALSE(button->isEnabled()) << "enabled before _root.ChangeStatus";

    movie_->SetVariable("_root.ChangeStatus", "1");
    EXPECT_TRUE(button->isEnabled());
    // Just one flag is on at this point, so a button wired to the wrong flag shows up as enabled
    // here.
    for (const auto& [otherName, otherFlag] : kTransportFlags) {
        // Converted to QString so that the texts are compared; comparing the two const char*
        // values would compare addresses.
        if (QString::fromLatin1(otherFlag) != QString::fromLatin1(flag)) {
            EXPECT_FALSE(control(otherName)->isEnabled()) << otherName << " follows " << flag;
        }
    }

    movie_->SetVariable(flag, "0");
    EXPECT_FALSE(button->isEnabled());
    movie_->SetVariable(flag, "1");
    EXPECT_TRUE(button->isEnabled());
    movie_->SetVariable("_root.ChangeStatus", "0");
    EXPECT_FALSE(button->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Face, TransportFlag, ::testing::ValuesIn(kTransportFlags),
                         [](const ::testing::TestParamInfo<TransportCase>& testInfo) {
                             return std::string(testInfo.param.objectName);
                         });

TEST_F(FaceDocument, LockButtonShowsTheLockOnceLockFlagIsSet)
{
    QQuickItem* lock = control("lockButton");
    QQuickItem* unlock = control("unlockChip");
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(unlock, nullptr);
    // Takes the glyph as the reference and checks that the button's command, the chip's locked
    // property and its enabled state agree with it. A locked face shows the glyph "lock" and
    // offers IDC_FS_unlock, the command for leaving that state. The result lets the caller check
    // the state itself.
    const auto shownLocked = [&] {
        const bool locked = lock->property("glyph").toString() == "lock";
        EXPECT_EQ(lock->property("command").toString(), locked ? "IDC_FS_unlock" : "IDC_FS_lock");
        EXPECT_EQ(unlock->property("locked").toBool(), locked);
        EXPECT_EQ(unlock->isEnabled(), locked);
        return locked;
    };

    EXPECT_FALSE(shownLocked());
    movie_->SetVariable("_root.lock", "1");
    EXPECT_FALSE(shownLocked()) << "locked before _root.lockFlag";
    movie_->SetVariable("_root.lockFlag", "1");
    EXPECT_TRUE(shownLocked());
    movie_->SetVariable("_root.lock", "0");
    EXPECT_FALSE(shownLocked());
    movie_->SetVariable("_root.lock", "1");
    EXPECT_TRUE(shownLocked());
    // _root.lock is still "1" here, so this step shows that clearing the flag alone is enough to
    // end the locked look.
    movie_->SetVariable("_root.lockFlag", "0");
    EXPECT_FALSE(shownLocked());
}

// ---- Geometry ----------------------------------------------------------------------------------

TEST_F(FaceDocument, IsTheSizeOfTheMainWindow)
{
    EXPECT_EQ(movie_->rootObject()->width(), 700);
    EXPECT_EQ(movie_->rootObject()->height(), 603);
    QQuickItem* title = control("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), "Tamberlyn");
}

// A control added to the document needs a row in kControlCases as well, since one found by its
// command property but not named there fails.
TEST_F(FaceDocument, ControlsLieOutsideThePanelAreaAndApart)
{
    set(kTransportOn);
    std::vector<QQuickItem*> controls;
    collectControls(movie_->rootObject(), controls);
    QSet<QString> names;
    for (const ControlCase& c : kControlCases) {
        names.insert(QString::fromLatin1(c.objectName));
        // Adds named items the search by property did not find. The lookup avoids duplicates,
        // which repeated rows such as lockButton would cause, and an item listed twice would be
        // reported as overlapping itself.
        if (QQuickItem* item = control(c.objectName);
            item && std::find(controls.begin(), controls.end(), item) == controls.end())
            controls.push_back(item);
    }
    // The rows name 24 different controls, as lockButton appears three times among the 26.
    ASSERT_GE(controls.size(), size_t(names.size()));

    const QRectF window(0, 0, 700, 603);
    for (size_t i = 0; i < controls.size(); ++i) {
        QQuickItem* item = controls[i];
        const QRectF r = sceneRect(item);
        const std::string name = item->objectName().toStdString();
        EXPECT_TRUE(names.contains(item->objectName())) << "control without a case: " << name;
        EXPECT_TRUE(item->isVisible()) << name;
        EXPECT_GE(r.width(), 24) << name;
        EXPECT_GE(r.height(), 24) << name;
        EXPECT_TRUE(window.contains(r)) << name;
        // QRectF::intersects is false for rectangles that merely share an edge. The panel area
        // ends at x 175 + 520 = 695 and y 175 + 365 = 540, so a control starting exactly at y 540
        // passes.
        EXPECT_FALSE(r.intersects(kPanelArea)) << name << " lies under the panels";
        // Starting at i + 1 compares each pair once and never an item with itself.
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(r.intersects(sceneRect(controls[j])))
                << name << " overlaps " << controls[j]->objectName().toStdString();
    }
}

// Items without a truncated property give an invalid QVariant, which reads as false, so they are
// passed over while their children are still searched. Hidden texts are left out; isVisible() also
// takes hidden parents into account.
void collectTruncatedTexts(QQuickItem* from, QStringList& truncated)
{
    if (from->property("truncated").toBool() && from->isVisible())
        truncated << from->property("text").toString();
    for (QQuickItem* child : from->childItems())
        collectTruncatedTexts(child, truncated);
}

// The sections are visited on one document and the variables add up: cdDriveButton is checked with
// the lock on and the transport still enabled from the step before.
TEST_F(FaceDocument, ShowsEveryTextWholeInEverySection)
{
    const std::vector<std::pair<const char*, Variables>> states = {
        {"discViewButton", {}},
        {"tracksButton", kTransportOn},
        {"cdDriveButton", kLocked},
        {"outputFormatButton", kTransportOff},
        {"generalButton", kLockedThenUnlocked},
        {"settingsButton", {}},
    };
    for (const auto& [navigation, variables] : states) {
        set(variables);
        QQuickItem* item = control(navigation);
        ASSERT_NE(item, nullptr);
        act(item, Gesture::Click);
        QStringList truncated;
        collectTruncatedTexts(movie_->rootObject(), truncated);
        EXPECT_TRUE(truncated.isEmpty()) << "after " << navigation << ": " << truncated.join(" | ").toStdString();
    }
}

// ---- Tips --------------------------------------------------------------------------------------

// Over every control, in the disc view and with a panel over the stage: the tip lies inside the face,
// covers no control (the one it names included), and keeps off the stage while a panel lies there.
TEST_F(FaceDocument, TipsCoverNoControlAndKeepOffThePanels)
{
    set(kTransportOn);
    set(kLocked);
    QQuickItem* caption = control("caption");
    ASSERT_NE(caption, nullptr);
    std::vector<QQuickItem*> controls;
    collectControls(movie_->rootObject(), controls);
    // Guards against an empty or nearly empty search, with which the loops below would pass
    // without checking much.
    ASSERT_GT(controls.size(), 20u);
    for (const char* section : {"discViewButton", "tracksButton"}) {
        act(control(section), Gesture::Click);
        const bool panelUp = std::string(section) != "discViewButton";
        for (QQuickItem* item : controls) {
            const std::string name = item->objectName().toStdString();
            if (!item->isVisible() || !item->isEnabled() || item->property("caption").toString().isEmpty())
                continue;
            // The tip as the mouse over the control makes it (the hover itself is tested above).
            caption->setProperty("target", QVariant::fromValue(item));
            // Confirms that setting the target reached the tip's text before its geometry is
            // judged; otherwise the checks could be measuring the tip of the previous control.
            ASSERT_EQ(caption->property("text").toString(), item->property("caption").toString()) << name;
            // Called directly because the rectangle is read on the next line, with no event
            // processing in between.
            QMetaObject::invokeMethod(caption, "place");
            const QRectF tip = sceneRect(caption);
            EXPECT_TRUE(QRectF(0, 0, 700, 603).contains(tip)) << name << " in " << section;
            for (QQuickItem* other : controls) {
                if (other->isVisible()) {
                    EXPECT_FALSE(tip.intersects(sceneRect(other)))
                        << "the tip of " << name << " covers " << other->objectName().toStdString() << " in "
                        << section;
                }
            }
            // In the disc view a tip may lie over the stage, so this check applies to the
            // tracksButton pass alone.
            if (panelUp) {
                EXPECT_FALSE(tip.intersects(kPanelArea)) << "the tip of " << name << " lies under the panel";
            }
        }
    }
}

// ---- Rendering -------------------------------------------------------------------------------

TEST_F(FaceDocument, RendersWithTheSoftwareBackend)
{
    ASSERT_NE(movie_->quickWindow()->rendererInterface(), nullptr);
    EXPECT_EQ(movie_->quickWindow()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

    // Must be taken before any variable is set, because it is the reference picture with the
    // transport disabled.
    const QImage disabled = grab();
    set(kTransportOn);
    set(kLocked);
    const QImage enabled = grab();
    // Under the mouse the control names itself.
    QQuickItem* play = control("playButton");
    ASSERT_NE(play, nullptr);
    QTest::mouseMove(movie_.get(), play->mapToScene(QPointF(play->width() / 2, play->height() / 2)).toPoint());
    // Together with the 400 ms inside grab() this leaves about 1.2 seconds for the caption to
    // appear.
    QTest::qWait(800);
    const QImage hovered = grab();

    for (const QImage* image : {&disabled, &enabled, &hovered}) {
        EXPECT_EQ(image->size(), QSize(700, 603));
        EXPECT_GT(distinctColours(*image), 200) << "the face looks blank";
    }
    // Spans the row from beginButton to endButton, so the comparison is limited to the transport;
    // the lock set in the same step cannot make it pass through a change elsewhere.
    const QRect transport = sceneRect(control("beginButton")).united(sceneRect(control("endButton"))).toRect();
    EXPECT_NE(disabled.copy(transport), enabled.copy(transport)) << "enabling the transport changes nothing";
    // The 40 pixel strip directly above the row, where the caption of playButton is expected.
    // Leaving out the row itself keeps a mere hover effect on the button from passing as a
    // caption.
    const QRect aboveTransport(transport.left(), transport.top() - 40, transport.width(), 40);
    EXPECT_NE(enabled.copy(aboveTransport), hovered.copy(aboveTransport)) << "no caption under the mouse";

    // The comparisons above are not fatal, so the pictures are still written when one of them
    // fails and can help to explain it.
    saveScreenshot(disabled, "face-transport-disabled.png");
    saveScreenshot(enabled, "face-transport-enabled-locked.png");
    saveScreenshot(hovered, "face-caption.png");
}

} // namespace
