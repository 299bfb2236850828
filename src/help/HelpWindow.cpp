/*
 * Shows local HTML pages in one reusable, non-modal window. showHelp is the way in: it checks that
 * the contents page exists, builds and places the window if the caller's pointer is empty, then
 * brings it to the front. The text browser holds the page history. Its signals drive the rest of
 * the window, enabling Back and Forward and setting the title, while the buttons only call its
 * navigation slots or goHome.
 */
#include "help/HelpWindow.h"

#include "platform/dialogs/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace help {
namespace {

// The constructor opens this page and showHelp tests for it beforehand; both must use the same
// name or the test proves nothing.
const QString kContentsPage = QStringLiteral("index.html");
const QString kWindowTitle = QStringLiteral("Tamberlyn Help");

// Wide enough for the pictures of the pages (700 pixels) with their margins; never larger than the
// screen's free area.
QSize fittingSize(const QWidget* owner)
{
    QSize size(820, 680);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Nine tenths leaves room around the window. A free area of 800 by 600 gives 720 by 540,
        // which then caps the preferred 820 by 680.
        const QSize free = screen->availableSize() * 9 / 10;
        size = size.boundedTo(free);
    }
    return size;
}

// Over the middle of `owner` (the middle of the screen without one), inside the screen's free area.
void placeOver(QWidget* window, const QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen there is nothing to measure against, so the position is left as it was.
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    QRect frame(QPoint(), window->size());
    // A hidden owner has no useful place on the screen, so it counts as no owner for the centring.
    frame.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : free.center());
    // std::clamp needs its upper bound to be no less than its lower one; the inner max ensures
    // that when the window is wider than the free area, and the left edge then stays at the area's
    // left. With a free area from 0 to 1919 and a window 820 wide, the left edge can be at most
    // 1099.
    frame.moveLeft(std::clamp(frame.left(), free.left(), std::max(free.left(), free.right() - frame.width())));
    frame.moveTop(std::clamp(frame.top(), free.top(), std::max(free.top(), free.bottom() - frame.height())));
    window->move(frame.topLeft());
}

// Makes one flat button of the bar. The tip and the shortcut come from the same key sequence, so
// the key shown is the key that works, as in "The contents page (Alt+Home)".
QToolButton* navigationButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& text, const QString& tip,
                              const QKeySequence& keys)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setText(text);
    button->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    button->setAccessibleName(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Must come after setText, which replaces a button's shortcut with the one its text implies,
    // here none.
    button->setShortcut(keys);
    return button;
}

} // namespace

// Only joins the path; whether the folder exists is found out in showHelp.
QString pagesFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Help"));
}

// The Qt::Window flag makes this a window of its own although it has a parent; the parent still
// deletes it.
HelpWindow::HelpWindow(const QString& pagesFolder, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , home_(QDir(pagesFolder).filePath(kContentsPage))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(kWindowTitle);
    setWindowModality(Qt::NonModal);

    back_ = navigationButton(this, QStyle::SP_ArrowBack, QStringLiteral("Back"), QStringLiteral("The page before"),
                             QKeySequence::Back);
    forward_ = navigationButton(this, QStyle::SP_ArrowForward, QStringLiteral("Forward"),
                                QStringLiteral("The page after"), QKeySequence::Forward);
    auto* home = navigationButton(this, QStyle::SP_DirHomeIcon, QStringLiteral("Contents"),
                                  QStringLiteral("The contents page"), QKeySequence(Qt::ALT | Qt::Key_Home));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setToolTip(QStringLiteral("Close the help (Esc)"));
    close->setAccessibleName(QStringLiteral("Close"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setAccessibleName(QStringLiteral("Help page"));
    browser_->setSearchPaths({pagesFolder});
    // Page links open here; a link to the web (http, https, mailto) goes to the desktop's browser.
    browser_->setOpenLinks(true);
    // Without this the browser would try to load a web address as a page of its own.
    browser_->setOpenExternalLinks(true);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->document()->setDocumentMargin(14);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home);
    bar->addStretch();
    bar->addWidget(close);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(line);
    // The stretch factor gives the page all the height the bar and the line do not need.
    layout->addWidget(browser_, 1);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, &HelpWindow::goHome);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    // Connected before the first goHome below, so that the first page also sets the window's
    // title.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);

    // There is no history yet; the signals connected above enable the buttons once there is
    // somewhere to go.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    // Sized before showHelp calls placeOver, which centres the window by its current size.
    resize(fittingSize(owner));
    goHome();
    // Lets the arrow and page keys scroll the text at once, without a click into it.
    browser_->setFocus();
}

void HelpWindow::goHome()
{
    // An ordinary navigation, so Back returns to the page the reader left.
    browser_->setSource(QUrl::fromLocalFile(home_));
}

// Escape closes the window, as it closes a dialog; the browser leaves the key to its window.
void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        // Closing only hides the window, since nothing here asks for deletion on close. The next
        // showHelp finds it again, with its page and history.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::pageChanged()
{
    // A page titled "Playlists" gives "Playlists - Tamberlyn Help"; a page without a title gives
    // the plain window title.
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? kWindowTitle : title + QStringLiteral(" - ") + kWindowTitle);
}

HelpWindow* showHelp(QPointer<HelpWindow>& window, const QString& pagesFolder, QWidget* owner)
{
    // The QPointer becomes null by itself when the owner deletes the window, so a later call
    // builds a new one instead of using a dead pointer.
    if (!window) {
        const QString contents = QDir(pagesFolder).filePath(kContentsPage);
        // A folder of that name fails this test too.
        if (!QFileInfo(contents).isFile()) {
            platform::showMessageBox({QStringLiteral("The help pages are missing: ")
                                          + QDir::toNativeSeparators(contents)
                                          + QStringLiteral("\r\nReinstall Tamberlyn to restore them."),
                                      kWindowTitle, platform::MessageIcon::Critical, platform::MessageButtons::Ok});
            return nullptr;
        }
        window = new HelpWindow(pagesFolder, owner);
        // Done only for a new window, so one the user has moved stays where it was put.
        placeOver(window, owner);
    }
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace help
