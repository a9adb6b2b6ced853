#pragma once
// The hourglass over the whole program for the length of a long operation
// (a validation, a tool run, filling or exporting a long message list). For
// as long as it shows, keys and clicks into the program's windows are
// dropped: typed during a run they would land after it, wherever the run left
// the caret. Windows the operation opens itself take input as usual.

#include "editor/MainFormServices.h"
#include "gui/InputBlocker.h"
#include "gui/WindowControl.h"

class BusyCursor {
public:
    BusyCursor() : scope_(WindowControl::kScreenCursor, MainForm() ? MainForm()->Window() : nullptr)
    {
        scope_.setScreenCursor(platform::crHourGlass);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Keeps the windows painted during a long loop; cheap enough to call every round.
    void KeepPainted() { input_.ProcessEvents(); }
    // Esc was pressed into the program's windows meanwhile.
    bool EscapePressed() const { return input_.EscapePressed(); }

private:
    WindowControl scope_;
    // After the cursor: the queued input is dropped before the hourglass goes.
    InputBlocker input_;
};
