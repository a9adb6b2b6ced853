#pragma once
// SearchCommandsHost: what the search commands need of the main window, and
// all they reach of it: telling the user, the editor views (the focused one,
// the current one, both strips' views in front), the documents to visit for
// replace in all open documents, and the refusal of a read-only text. The main
// window implements it.

#include "mainform/WindowNotices.h"

#include <cstdint>

class DocumentTabs;
class EditView;
class OlmTDInfo;
class QTabBar;
class QWidget;
class fileinfoclass;

class SearchCommandsHost : public WindowNotices {
public:
    virtual ~SearchCommandsHost() = default;

    // --- Telling the user ----------------------------------------------------------------
    // Window, ShowStatusMessage and ShowMessageBox come from WindowNotices.

    // --- Editor views and documents ---------------------------------------------------------
    // The focused control when it is an editor view, after start-up; else null.
    virtual EditView* FocusedEditView() = 0;
    virtual EditView* GetCurrentEditView() = 0;
    // The views the two strips show in front.
    virtual EditView* FirstEditView() = 0;
    virtual EditView* SecondEditView() = 0;
    // False, with the user told, when the view's text is read-only (TZOVQEFormFlags' kWritable... bits).
    virtual bool CheckWritableView(EditView*& view, int flags) = 0;
    virtual DocumentTabs& Documents() = 0;
    // As MainFormServices::SelectTab.
    virtual int SelectTab(QTabBar* tabs, fileinfoclass* document, int* inout, int flags) = 0;
};
