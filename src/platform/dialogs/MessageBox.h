#pragma once
// Modal message boxes. Every box the program shows goes through showMessageBox, so that tests can
// record each box and answer it. Call on the user-interface thread; the call returns when the box
// is closed.

#include <QString>
#include <QStringList>

namespace platform {

enum class MessageIcon { None, Information, Question, Critical };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageBoxRequest {
    QString text; // line breaks as CR LF, as the program composes them
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;

    bool operator==(const MessageBoxRequest&) const = default;
};

// A box with buttons of its own after its OK button (the completion box's "Open folder"). Any
// button closes the box.
struct NamedButtonsRequest {
    MessageBoxRequest box; // its standard button: OK
    QStringList buttons; // the named buttons' texts, in order
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(const MessageBoxRequest& request) = 0;
    // The text of the named button pressed; empty for OK. Boxes that have no named buttons of
    // their own show the plain box.
    virtual QString showWithButtons(const NamedButtonsRequest& request)
    {
        show(request.box);
        return {};
    }
};

MessageAnswer showMessageBox(const MessageBoxRequest& request);
QString showMessageBoxWithButtons(const NamedButtonsRequest& request);
// Installs the implementation (not owned; nullptr restores the fallback, which writes the box to
// standard error and answers OK, No, or Cancel for a Yes/No/Cancel box). Returns the previous one.
MessageBoxes* installMessageBoxes(MessageBoxes* boxes);

// The application title shown on boxes that have no title of their own.
inline const QString kApplicationTitle = QStringLiteral("Tamberlyn");

} // namespace platform
