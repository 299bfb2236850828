#pragma once
// Message boxes for tests: each box is recorded and answered with the next scripted answer (OK,
// Yes for a Yes/No box, or No for a Yes/No/Cancel box, when nothing was scripted). A hook may run while a box is
// "open", as the user-interface thread would pump events under a real modal box.

#include "platform/Replaceable.h"
#include "platform/dialogs/MessageBox.h"

#include <deque>
#include <functional>
#include <vector>

namespace fakes {

class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    RecordingMessageBoxes()
        : previous_(platform::installMessageBoxes(this))
    {
    }
    ~RecordingMessageBoxes() override { platform::installMessageBoxes(previous_); }

    std::vector<platform::MessageBoxRequest> shown;
    std::deque<platform::MessageAnswer> answers;
    std::function<void(const platform::MessageBoxRequest&)> whileOpen;
    // Boxes with named buttons are recorded in `shown` too; `pressed` scripts their answers (the
    // named button's text), OK when nothing was scripted.
    std::vector<platform::NamedButtonsRequest> shownWithButtons;
    std::deque<QString> pressed;

    QString showWithButtons(const platform::NamedButtonsRequest& request) override
    {
        shown.push_back(request.box);
        shownWithButtons.push_back(request);
        if (whileOpen)
            whileOpen(request.box);
        if (pressed.empty())
            return {};
        const QString button = pressed.front();
        pressed.pop_front();
        return request.buttons.contains(button) ? button : QString();
    }

    platform::MessageAnswer show(const platform::MessageBoxRequest& request) override
    {
        shown.push_back(request);
        if (whileOpen)
            whileOpen(request);
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (request.buttons) {
        case platform::MessageButtons::YesNo: return platform::MessageAnswer::Yes;
        case platform::MessageButtons::YesNoCancel: return platform::MessageAnswer::No;
        case platform::MessageButtons::Ok: break;
        }
        return platform::MessageAnswer::Ok;
    }

private:
    platform::MessageBoxes* previous_;
};

} // namespace fakes
