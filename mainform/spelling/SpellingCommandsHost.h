#pragma once
// SpellingCommandsHost: what the spelling commands need of the main window,
// and all they reach of it: telling the user, the focus and the current editor
// view (which view a check takes), the documents of the current tab strip, and
// the refresh that carries the live-spelling switch to every view. The main
// window implements it.

#include "mainform/WindowNotices.h"

#include <cstdint>

class DocumentTabs;
class EditView;

class SpellingCommandsHost : public WindowNotices {
public:
    virtual ~SpellingCommandsHost() = default;

    // Window, ShowStatusMessage and ShowMessageBox come from WindowNotices.
    virtual EditView* GetCurrentEditView() = 0;
    virtual DocumentTabs& Documents() = 0;
    // As MainFormServices::RefreshUI (its kRefresh... bits).
    virtual void RefreshUI(uint32_t flags) = 0;
};
