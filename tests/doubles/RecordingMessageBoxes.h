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
