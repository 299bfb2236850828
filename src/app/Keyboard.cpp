#include "app/Keyboard.h"

#include "app/frmMain.h"
#include "platform/audio/modBass.h"
#include "platform/movie/MovieControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>

namespace app {

Keyboard::Keyboard(frmMain& window)
    : QObject(&window)
    , window_(window)
{
    const struct {
        QKeySequence key;
        const char* command;
    } shortcuts[] = {
        {QKeySequence(Qt::Key_F1), "IDC_FS_Help"},
        {QKeySequence(Qt::CTRL | Qt::Key_R), "IDC_FS_ExtractBtn"},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), "IDC_FS_Close"},
        {QKeySequence(Qt::CTRL | Qt::Key_E), "IDC_FS_OpenFiles"},
    };
    for (const auto& [key, command] : shortcuts) {
        // Window-wide, but only while the main window is the active one: not while the ripping
        // window or a message box is in front.
        auto* shortcut = new QShortcut(key, &window, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = command] { send(command); });
    }
    window.installEventFilter(this);
    // The keyboard starts on the face, not on the buttons the face covers.
    window.Flash->setFocus(Qt::OtherFocusReason);
}

void Keyboard::send(const char* command)
{
    if (window_.state.Ripping || QApplication::activeModalWidget())
        return;
    window_.Flash->sendCommand(QString::fromLatin1(command));
}

void Keyboard::playOrPause()
{
    // As the face's buttons do: pause what plays; resume a paused track or play the selected row.
    const bool playing = bass::BASS_ChannelIsActive(window_.PlaybackChannel) == bass::kActivePlaying;
    send(playing ? "IDC_FS_Pause" : "IDC_FS_Play");
}

bool Keyboard::eventFilter(QObject* watched, QEvent* event)
{
    // A key the focused widget did not take is handed on to its parents, up to the window. Space
    // counts only when it comes from the face itself (where no face control took it): from a text
    // box or the title editor it never arrives, and from a slider or a panel it means nothing.
    if (watched == &window_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()
            && window_.focusWidget() == window_.Flash) {
            playOrPause();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool Keyboard::moveFocus(bool next)
{
    // The raised panel's controls that take the focus on Tab, in the window's focus order.
    QList<QWidget*> stops;
    if (QWidget* panel = window_.raisedPanel()) {
        for (QWidget* widget = window_.nextInFocusChain(); widget && widget != &window_;
             widget = widget->nextInFocusChain()) {
            const bool insideAStop =
                std::any_of(stops.begin(), stops.end(), [widget](QWidget* stop) { return stop->isAncestorOf(widget); });
            if (panel->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
                && (widget->focusPolicy() & Qt::TabFocus) && !insideAStop && !stops.contains(widget))
                stops.append(widget);
        }
    }
    // The stop that holds the focus (a spin box's own text field, a list's title editor count as it).
    QWidget* current = window_.focusWidget();
    const auto holding = std::find_if(stops.begin(), stops.end(), [current](QWidget* stop) {
        return stop == current || stop->isAncestorOf(current) || stop->focusProxy() == current;
    });
    const qsizetype at = holding == stops.end() ? -1 : qsizetype(holding - stops.begin());
    QWidget* target = nullptr;
    if (at < 0) // from the face (or from nowhere): into the panel at its first or last control
        target = stops.isEmpty() ? nullptr : (next ? stops.first() : stops.last());
    else if (next ? at + 1 < stops.size() : at > 0)
        target = stops[next ? at + 1 : at - 1];
    if (target) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Past the panel's end, or no panel: the face's first (Shift+Tab: last) control.
    return window_.Flash->focusFaceControl(next);
}

} // namespace app
