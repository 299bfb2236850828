#include "platform/dialogs/MessageBox.h"

#include "platform/Replaceable.h"

#include <cstdio>

namespace platform {
namespace {

// Without a window system: the box goes to standard error and the safe answer is taken.
class StandardErrorMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer show(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.text));
        switch (request.buttons) {
        case MessageButtons::YesNo: return MessageAnswer::No;
        // Nobody can see what a Yes or No would save or discard: nothing changes.
        case MessageButtons::YesNoCancel: return MessageAnswer::Cancel;
        case MessageButtons::Ok: break;
        }
        return MessageAnswer::Ok;
    }
};

Replaceable<MessageBoxes>& slot()
{
    static StandardErrorMessageBoxes fallback;
    static Replaceable<MessageBoxes> slot(fallback);
    return slot;
}

} // namespace

MessageAnswer showMessageBox(const MessageBoxRequest& request)
{
    return slot().get().show(request);
}

QString showMessageBoxWithButtons(const NamedButtonsRequest& request)
{
    return slot().get().showWithButtons(request);
}

MessageBoxes* installMessageBoxes(MessageBoxes* boxes)
{
    return slot().install(boxes);
}

} // namespace platform
