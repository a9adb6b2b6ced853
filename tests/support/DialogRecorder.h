#pragma once
// Answers every dialog of the message-dialog service while it lives and
// keeps what each dialog would have shown, so that no test ever waits on a
// window.

#include "gui/DialogService.h"
#include "support/ResponderRecorder.h"

class DialogRecorder
    : public ResponderRecorder<platform::DialogDescription, platform::DialogAnswer, &platform::SetDialogResponder> {
public:
    // Answers each dialog with the given button, the verification box and input as they start.
    explicit DialogRecorder(int button = platform::IDOK)
        : ResponderRecorder([button](const platform::DialogDescription& spec) {
              platform::DialogAnswer answer = platform::UnchosenAnswer(spec);
              answer.button = button;
              return answer;
          })
    {
    }

    explicit DialogRecorder(Chooser chooser) : ResponderRecorder(std::move(chooser)) {}
};
