#pragma once
// The hourglass over the whole program for the length of a long operation
// (a validation, a tool run, filling or exporting a long message list).

#include "editor/MainFormServices.h"
#include "gui/WindowControl.h"

class BusyCursor {
public:
    BusyCursor() : scope_(WindowControl::kScreenCursor, MainForm() ? MainForm()->Window() : nullptr)
    {
        scope_.setScreenCursor(platform::crHourGlass);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    WindowControl scope_;
};
