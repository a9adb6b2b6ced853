#pragma once
// PrintCommandsHost: what the print commands need of the main window, and all
// they reach of it: the parent of their dialogs, the focused editor view, the
// results' message view (printed as a message of the current document) and
// the documents. The main window implements it.

#include "mainform/WindowNotices.h"

class DocumentTabs;
class EditView;

class PrintCommandsHost : public WindowNotices {
public:
    virtual ~PrintCommandsHost() = default;

    // Window comes from WindowNotices; the error boxes are the printer's own.
    // The focused control when it is an editor view, after start-up; else null.
    virtual EditView* FocusedEditView() = 0;
    // The view of the results' message text.
    virtual EditView* ResultsMessageView() = 0;
    virtual DocumentTabs& Documents() = 0;
};
