#pragma once
// UpdateChecksHost: what the update checks need of the main window, and all
// they reach of it: telling the user, the parent of their boxes and timer, and
// the caption, which a newer version changes. The main window implements it.

#include "mainform/WindowNotices.h"

class UpdateChecksHost : public WindowNotices {
public:
    virtual ~UpdateChecksHost() = default;

    // Window, ShowStatusMessage and ShowMessageBox come from WindowNotices.
    // As MainFormServices::UpdateFormCaption.
    virtual int UpdateFormCaption(int flags) = 0;
};
