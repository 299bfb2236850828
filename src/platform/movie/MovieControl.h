#pragma once
// The movie control: plays the face document (a Qt Quick document named Main.swf) and is the
// only channel between it and the program.
//
// The document sees two context properties:
//   _root  – a property map holding each variable set with SetVariable("_root.Name", value)
//            under the key "Name" (so it binds to _root.PlayEnabled);
//   movie  – an object whose invokable fscommand(command, args) raises FSCommand.
// All members run on the user-interface thread.

#include "platform/movie/FramePacing.h"

#include <QQuickWidget>
#include <QString>

class QQmlPropertyMap;
class QQuickItem;

namespace platform {

// The object the document calls to send a command.
class MovieBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void fscommand(const QString& command, const QString& args = QString());
signals:
    void command(const QString& command, const QString& args);
};

class MovieControl : public QQuickWidget {
    Q_OBJECT
public:
    explicit MovieControl(QWidget* parent = nullptr);
    ~MovieControl() override;

    // Loads the document at `path` into `layer`. Only layer 0 exists; other layers are ignored.
    void LoadMovie(int layer, const QString& path);
    // Sets a movie variable. Names start with "_root."; the document reads them through _root.
    void SetVariable(const QString& name, const QString& value);

    // Raises FSCommand with `command` and empty args, as the document's own control would: the
    // window's keyboard shortcuts send the face's commands this way.
    void sendCommand(const QString& command);

    // Keyboard focus inside the document. Its controls take the focus on Tab (activeFocusOnTab).
    // Gives the first (`first`) or the last control the focus; false when the document has none.
    bool focusFaceControl(bool first);
    // The document's control that has the keyboard focus; null when none has.
    QQuickItem* focusedFaceControl() const;

    // The variables as the document sees them (for inspection).
    QQmlPropertyMap* rootVariables() const { return root_; }

signals:
    // Raised when the document sends a command; both texts as the document gave them.
    void FSCommand(const QString& command, const QString& args);
    // Raised after each SetVariable, for observers of the protocol.
    void variableSet(const QString& name, const QString& value);

protected:
    // Tab moves among the document's controls; past its last control (Shift+Tab: before its first)
    // the focus leaves the document for the window's next widget.
    bool focusNextPrevChild(bool next) override;

private:
    // The document's controls in their Tab order.
    QList<QQuickItem*> tabChain() const;

    AnimationFramePacing pacing_; // the document's animations at most 30 frames a second
    QQmlPropertyMap* root_; // owned by this widget (Qt parent)
    MovieBridge* bridge_; // owned by this widget (Qt parent)
};

// Chooses the scene-graph back end before the first movie control is made (after the application
// object): Qt's default, hardware-accelerated one where an OpenGL context can be made on a graphics
// card; Qt's software renderer where none can (or only a software rasteriser answers). A machine
// without a graphics device node is not asked at all, so that no OpenGL driver is loaded into the
// process for nothing. QT_QUICK_BACKEND, when set, decides instead.
void prepareMovieRendering();

} // namespace platform
