#pragma once
// HelpCommandsHost: what the help commands need of the main window, and all
// they reach of it: telling the user, the parent of the help display and of
// the dynamic help timer, and the current editor view, whose caret dynamic
// help watches. The main window implements it.

#include "mainform/WindowNotices.h"

class EditView;

class HelpCommandsHost : public WindowNotices {
public:
    virtual ~HelpCommandsHost() = default;

    // Window, ShowStatusMessage and ShowMessageBox come from WindowNotices.
    virtual EditView* GetCurrentEditView() = 0;
};
