#pragma once
// Answers every dialog of the message-dialog service while it lives and
// keeps what each dialog would have shown, so that no test ever waits on a
// window. Header only: its users link the widget part of the platform layer.

#include "platform/gui/DialogService.h"

#include <functional>
#include <utility>
#include <vector>

class DialogRecorder {
public:
    using Chooser = std::function<platform::DialogAnswer(const platform::DialogSpec&)>;

    // Answers each dialog with the given button, the verification box and input as they start.
    explicit DialogRecorder(int button = platform::IDOK)
        : DialogRecorder([button](const platform::DialogSpec& spec) {
              platform::DialogAnswer answer = platform::UnchosenAnswer(spec);
              answer.button = button;
              return answer;
          })
    {
    }

    explicit DialogRecorder(Chooser chooser)
    {
        previous_ = platform::SetDialogResponder([this, chooser = std::move(chooser)](const platform::DialogSpec& spec) {
            dialogs_.push_back(spec);
            return chooser(spec);
        });
    }

    ~DialogRecorder() { platform::SetDialogResponder(std::move(previous_)); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    const std::vector<platform::DialogSpec>& dialogs() const { return dialogs_; }

private:
    std::vector<platform::DialogSpec> dialogs_;
    platform::DialogResponder previous_;
};
