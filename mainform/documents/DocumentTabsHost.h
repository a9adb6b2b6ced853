#pragma once
// DocumentTabsHost: what the documents and their tabs need of the main
// window, and all they reach of it: telling the user (status text, message
// boxes), the caption and status bar, the results window, and the set-up of
// the editor views they show documents in. The main window implements it.

#include "mainform/WindowNotices.h"

#include <cstdint>

class EditDocument;
class EditView;
class OlmTDInfo;
class QObject;
class QTabBar;
class QTimer;
class QWidget;
class fileinfoclass;

class DocumentTabsHost : public WindowNotices {
public:
    virtual ~DocumentTabsHost() = default;

    // --- Telling the user ----------------------------------------------------------------
    // Window, ShowStatusMessage and ShowMessageBox come from WindowNotices.

    // --- Caption and status bar ------------------------------------------------------------
    virtual void UpdateCaption(QTabBar* tabs, fileinfoclass* document) = 0;
    virtual int UpdateStatusBar(uint8_t flags, int unchanged, int readOnly) = 0;
    // The current document's changed state on its tab, in the caption and on the status bar.
    virtual void RefreshChangedState() = 0;
    // The document's state after a write that succeeded or failed.
    virtual void SetFileSaved(fileinfoclass* document) = 0;
    virtual void SetFileChanged(fileinfoclass* document) = 0;
    // The First and Last tab buttons enabled or not.
    virtual void EnableTabStepButtons(bool first, bool last) = 0;

    // --- Results ---------------------------------------------------------------------------
    virtual int UpdateResultsView(fileinfoclass* document, uint8_t flags) = 0;
    virtual int ShowResultsSummary(int value) = 0;
    // The window's parts refreshed as RefreshUI's mask says.
    virtual int RefreshUI(int mask) = 0;
    // The results list of a new document.
    virtual void AttachResultsList(fileinfoclass* document) = 0;
    // The editors' page comes in front of the others.
    virtual void ShowEditorsPage() = 0;
    // A validation of the document, as TZOVQEForm::ValidateIt.
    virtual int ValidateIt(QObject* sender, fileinfoclass* document, int flags, int mode) = 0;

    // --- Editor views ----------------------------------------------------------------------
    virtual EditView* GetCurrentEditView() = 0;
    // The document views fall back to when they show none.
    virtual EditDocument* MasterEditDocument() = 0;
    // A new view of a strip gets the settings, the wiring and the spelling of the window's views.
    virtual void SetUpEditorView(EditView* view) = 0;
    // A strip's view took the place of the one it showed: LMDEdit1 or LMDEdit2 and the current view follow.
    virtual void FrontViewChanged(EditView* shown, EditView* view) = 0;
    // The dynamic help forgets the place it last looked at.
    virtual void ResetDynamicHelp() = 0;
    // The timer of the dynamic help, which stops while every document closes; null while there is none.
    virtual QTimer* DynamicHelpTicker() = 0;
};
