#pragma once
// Records every system message box shown while it lives, answering each with
// a fixed button, so that no test ever waits on a window.

#include "platform/SystemMessageBox.h"

#include <cstdint>
#include <string>
#include <vector>

struct RecordedMessageBox {
    std::u16string text;
    std::u16string caption;
    uint32_t style = 0;
};

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = platform::IDOK);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<RecordedMessageBox>& boxes() const { return boxes_; }

private:
    std::vector<RecordedMessageBox> boxes_;
    platform::SystemMessageBoxHandler previous_;
};
