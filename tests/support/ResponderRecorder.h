#pragma once
// Answers every dialog of one kind while it lives and keeps what each one
// showed, so that no test ever waits on a window: the responder installed
// through SetResponder chooses, and the one installed before comes back at
// the end. Header only: its users link the widget layer.

#include <functional>
#include <utility>
#include <vector>

template <class Description, class Answer, auto SetResponder>
class ResponderRecorder {
public:
    using Chooser = std::function<Answer(const Description&)>;

    explicit ResponderRecorder(Chooser chooser)
    {
        previous_ = SetResponder([this, chooser = std::move(chooser)](const Description& description) {
            dialogs_.push_back(description);
            return chooser(description);
        });
    }

    ~ResponderRecorder() { SetResponder(std::move(previous_)); }
    ResponderRecorder(const ResponderRecorder&) = delete;
    ResponderRecorder& operator=(const ResponderRecorder&) = delete;

    const std::vector<Description>& dialogs() const { return dialogs_; }

private:
    std::vector<Description> dialogs_;
    std::function<Answer(const Description&)> previous_;
};
