#pragma once
// The main window's keyboard: the window's shortcuts (F1 help, Ctrl+R rip, Ctrl+Q quit, Ctrl+E
// tray) and Space on the face (play or pause), each sending the face's own command; and the Tab
// route from the face into the raised panel (with the track list) and back. User-interface thread.

#include <QObject>

class frmMain;
class QWidget;

namespace app {

class Keyboard : public QObject {
    Q_OBJECT
public:
    // Installs the shortcuts on `window`, which outlives this object.
    explicit Keyboard(frmMain& window);

    // Where Tab (`next`) or Shift+Tab from the focused widget goes: the raised panel's controls in
    // their order, then the face again. True when the focus moved.
    bool moveFocus(bool next);

protected:
    // Space that the face did not take (no face control has the focus) reaches the window here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sends the face's `command` unless a modal window (the ripping window, a message box) is open.
    void send(const char* command);
    void playOrPause();

    frmMain& window_;
};

} // namespace app
