// The window's side of the editor views: which one is current, and what a
// view the documents make or bring to the front takes from the window.

#include "mainform/TZOVQEForm.h"

#include "editor/tabinfoclass.h"
#include "gui/EditView.h"
#include "gui/LiveSpelling.h"
#include "mainform/ProgramState.h"

void TZOVQEForm::SetUpEditorView(EditView* view)
{
    ApplyEditorViewSettings(view);
    WireEditorView(view);
    if (LiveSpelling* marks = spelling_.AddictLiveSpelling.get())
        marks->AddView(view);
}

void TZOVQEForm::FrontViewChanged(EditView* shown, EditView* view)
{
    (shown == LMDEdit2 ? LMDEdit2 : LMDEdit1) = view;
    if (CurrentEditView == shown)
        CurrentEditView = view;
}

void TZOVQEForm::EnableTabStepButtons(bool first, bool last)
{
    SetItemEnabled(FirstTabBtn, first);
    SetItemEnabled(LastTabBtn, last);
}

void TZOVQEForm::LMDEditEnter(EditView* sender)
{
    if (ShuttingDown() || (sender != LMDEdit1 && sender != LMDEdit2))
        return;
    if (sender != CurrentEditView) {
        CurrentEditView = sender;
        LastTypedChar = 0;
        ResetDynamicHelp();
        ShowResultsSummary(0);
    }
    // The view's own strip may show another tab than the one the view was left with.
    if (!Documents().TabSwitching)
        Documents().SelectTabWithIndex(ViewTabControl(sender), -1, nullptr, 0);
    UpdateStatusBar(kBarPosition | kBarCurrentDocument, 0, 0);
}
