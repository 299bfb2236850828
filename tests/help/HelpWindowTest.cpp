// The help window through the face's help command: the installed pages in the program's own window,
// links between pages followed there, one window for every request, never modal; a box and no window
// when the pages are missing.

#include "help/HelpWindow.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Copies the help pages built beside the program into `programFolder`'s Help folder.
bool installPages(const QString& programFolder)
{
    const QDir built(QStringLiteral(TAMBERLYN_PROGRAM_DIR "/Help"));
    const QDir target(help::pagesFolder(programFolder));
    bool copied = false;
    for (QDirIterator it(built.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = built.relativeFilePath(it.next());
        if (!QDir().mkpath(QFileInfo(target.filePath(relative)).path())
            || !QFile::copy(built.filePath(relative), target.filePath(relative)))
            return false;
        copied = true;
    }
    return copied;
}

// Where in `browser`'s viewport the first link to `href` lies, scrolled into view; (-1, -1) when
// the page has no such link.
QPoint linkPosition(QTextBrowser& browser, const QString& href)
{
    const QTextDocument* page = browser.document();
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser.document());
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser.setTextCursor(cursor);
            browser.ensureCursorVisible();
            return browser.cursorRect(cursor).center();
        }
    }
    return {-1, -1};
}

class HelpWindowTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override
    {
        audio.drives = {discDrive(3)};
        ASSERT_TRUE(startWindow());
        window->show();
    }

    void sendHelp() { window->Flash_FSCommand(QStringLiteral("IDC_FS_Help"), QString()); }
};

TEST_F(HelpWindowTest, ShowsTheContentsPageInAWindowThatLeavesTheMainWindowFree)
{
    ASSERT_TRUE(installPages(programFolder.path()));
    sendHelp();

    help::HelpWindow* shown = window->helpWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isWindow());
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(shown->browser()->documentTitle(), QStringLiteral("Welcome to Tamberlyn"));
    EXPECT_TRUE(shown->windowTitle().startsWith(QStringLiteral("Welcome to Tamberlyn")))
        << shown->windowTitle().toStdString();
    // The pictures of the page are found beside it.
    EXPECT_FALSE(
        shown->browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/face.png"))).isNull());
    // Neither a box nor an outside viewer.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(HelpWindowTest, AClickedLinkShowsItsPageAndBackReturns)
{
    ASSERT_TRUE(installPages(programFolder.path()));
    sendHelp();
    help::HelpWindow* shown = window->helpWindow();
    ASSERT_NE(shown, nullptr);
    QTextBrowser& browser = *shown->browser();

    const QPoint link = linkPosition(browser, QStringLiteral("flac.html"));
    ASSERT_GE(link.x(), 0) << "the contents page has no link to flac.html";
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, link);

    EXPECT_EQ(browser.source().fileName(), QStringLiteral("flac.html"));
    EXPECT_TRUE(browser.documentTitle().contains(QStringLiteral("FLAC"))) << browser.documentTitle().toStdString();
    EXPECT_TRUE(shown->windowTitle().startsWith(browser.documentTitle()));
    EXPECT_TRUE(shell.opened.isEmpty());

    browser.backward();
    EXPECT_EQ(browser.source().fileName(), QStringLiteral("index.html"));
    browser.forward();
    shown->goHome();
    EXPECT_EQ(browser.documentTitle(), QStringLiteral("Welcome to Tamberlyn"));
}

TEST_F(HelpWindowTest, EveryRequestBringsBackTheSameWindow)
{
    ASSERT_TRUE(installPages(programFolder.path()));
    sendHelp();
    QPointer<help::HelpWindow> first = window->helpWindow();
    ASSERT_NE(first, nullptr);

    sendHelp();
    EXPECT_EQ(window->helpWindow(), first);

    first->showMinimized();
    sendHelp();
    EXPECT_EQ(window->helpWindow(), first);
    EXPECT_FALSE(first->isMinimized());

    // Escape closes it; the next request shows the same window again.
    QTest::keyClick(first->browser(), Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    sendHelp();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(window->helpWindow(), first);
    EXPECT_TRUE(first->isVisible());
    int helpWindows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<help::HelpWindow*>(top) != nullptr;
    EXPECT_EQ(helpWindows, 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HelpWindowTest, MissingPagesGiveABoxAndNoWindow)
{
    // A broken install: the folder is there, the contents page is not.
    ASSERT_TRUE(QDir(programFolder.path()).mkpath(QStringLiteral("Help")));
    sendHelp();

    EXPECT_EQ(window->helpWindow(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageIcon::Critical);
    EXPECT_TRUE(boxes.shown[0].text.contains(
        QDir::toNativeSeparators(programFolder.filePath(QStringLiteral("Help/index.html")))))
        << boxes.shown[0].text.toStdString();
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<help::HelpWindow*>(top), nullptr);
    EXPECT_TRUE(shell.opened.isEmpty());
}

} // namespace
