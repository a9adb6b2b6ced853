/*
 * Swaps in a recording message-box handler, then reinstates the previous one.
 */
#include "support/MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder(int answer)
{
    previous_ = platform::SetSystemMessageBoxHandler(
        [this, answer](void*, std::u16string_view text, std::u16string_view caption, uint32_t style) {
            boxes_.push_back({std::u16string(text), std::u16string(caption), style});
            return answer;
        });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Nested recorders must end in reverse order, or a dead one's handler is reinstalled.
    platform::SetSystemMessageBoxHandler(std::move(previous_));
}
