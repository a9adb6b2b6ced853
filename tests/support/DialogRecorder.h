#pragma once
// Answers every dialog of the message-dialog service while it lives and
// keeps what each dialog would have shown, so that no test ever waits on a
// window.

#include "gui/DialogService.h"
#include "support/ResponderRecorder.h"

#include <vector>

class DialogRecorder
    : public ResponderRecorder<platform::DialogDescription, platform::DialogAnswer, &platform::SetDialogResponder> {
public:
    // Answers each dialog with the given button, the verification box and input as they start.
    explicit DialogRecorder(int button = platform::IDOK)
        : ResponderRecorder([button](const platform::DialogDescription& description) {
              platform::DialogAnswer answer = platform::UnchosenAnswer(description);
              answer.button = button;
              return answer;
          })
    {
    }

    explicit DialogRecorder(Chooser chooser) : ResponderRecorder(std::move(chooser)) {}
};

// Answers the dialogs with the buttons in turn, then with Cancel.
inline DialogRecorder::Chooser Buttons(std::vector<int> buttons)
{
    return [buttons = std::move(buttons), next = size_t(0)](const platform::DialogDescription& description) mutable {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = next < buttons.size() ? buttons[next++] : platform::IDCANCEL;
        return answer;
    };
}
