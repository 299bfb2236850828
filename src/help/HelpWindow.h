#pragma once
// The help window: the program's help pages (HTML, in the Help folder beside the program) in a text
// browser with Back, Forward, Home and Close. Not modal: the main window goes on while it is open.
// Links between the pages open in the window; links to the web open in the desktop's browser, and
// only when clicked. User-interface thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace help {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the contents page index.html of `pagesFolder`. `owner` (may be nullptr) owns the window;
    // the window keeps above it but never blocks it.
    HelpWindow(const QString& pagesFolder, QWidget* owner);

    QTextBrowser* browser() const { return browser_; }
    // Back to the contents page.
    void goHome();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pageChanged();

    QString home_;
    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
};

// The folder of the help pages beside the program in `programFolder`.
QString pagesFolder(const QString& programFolder);

// Brings the help window `window` to the front, making it over the pages of `pagesFolder` as a
// window of `owner` when there is none yet. When the contents page is missing (a broken install) a
// box says where the pages were looked for and no window is made. Returns the window shown, or
// nullptr.
HelpWindow* showHelp(QPointer<HelpWindow>& window, const QString& pagesFolder, QWidget* owner);

} // namespace help
