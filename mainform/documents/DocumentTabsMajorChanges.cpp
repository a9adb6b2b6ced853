// Undo and Redo Last Major Change: a tool's run replaced the whole document
// object and kept the one before; these commands put the older (or newer)
// version back in its place in the document list and the tabs.

#include "mainform/documents/DocumentTabs.h"

#include "mainform/documents/DocumentTabsHost.h"

#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/EditDocument.h"
#include "platform/SystemMessageBox.h"

namespace {

constexpr uint32_t kLoseChangesStyle = platform::MB_SETFOREGROUND | platform::MB_YESNO | platform::MB_ICONQUESTION;
// The versions change places in the tabs; the tab is selected afterwards by index.
constexpr uint32_t kSwapInTabs = tabinfoclass::kDontSelectNew;

struct MajorChangeTexts {
    const char16_t* question;
    const char16_t* caption;
    const char16_t* instruction;
    const char16_t* warning;
    const char16_t* functionName;   // the report adds the parentheses
};
constexpr MajorChangeTexts kUndoTexts = {
    u"You will lose your changes if you undo. Do you still want to undo?", u"Markvane: Undo?", u"Undo and lose changes?",
    u"You will lose your changes if you undo.", u"TZOVQEForm::EditUndoLastMajorChangeClick"};
constexpr MajorChangeTexts kRedoTexts = {
    u"You will lose your changes if you redo. Do you still want to redo?", u"Markvane: Redo?", u"Redo and lose changes?",
    u"You will lose your changes if you redo.", u"TZOVQEForm::EditRedoLastMajorChangeClick"};

} // namespace

void DocumentTabs::SwapMajorChange(bool undo)
{
    const MajorChangeTexts& texts = undo ? kUndoTexts : kRedoTexts;
    fileinfoclass* shown = Current();
    fileinfoclass* other = !shown ? nullptr : undo ? shown->PreviousVersion.get() : shown->NextVersion.get();
    if (!other)
        return;
    if (shown->EditDocument && shown->EditDocument->isModified()) {
        OlmTDInfo info;
        info.SetFooterWarning(texts.warning, 0);
        if (MessageBoxTD(host_.Window(), texts.question, texts.caption, kLoseChangesStyle, texts.instruction, &info) ==
            platform::IDNO)
            return;
    }
    PointerArrayManagerW* documents = shown->DocumentList;
    const int index = documents ? documents->indexOf(shown) : -1;
    if (index < 0) {
        ShowFunctionError(0, texts.functionName, u"could not get ficindex");
        return;
    }
    // The list lets go of the shown version without deleting it: the other takes it into its chain.
    if (!documents->setAt(other, uint32_t(index), false, false, PointerArrayManagerW::kKeepDense)) {
        ShowFunctionError(0, texts.functionName, u"ficptr->filearray->setPointer() failed");
        return;
    }
    if (undo)
        other->UndoLastMajorChange(shown);
    else
        other->KeepLastMajorChange(shown, nullptr);
    other->SetUnmodified(false);
    const int updated = tabinfoclass::UpdateForFileInfoChange(prg->Volatile->TabBindings.get(), other, shown,
                                                              other->DocumentList, kSwapInTabs);
    if (updated < 0)
        ShowFunctionError(updated, texts.functionName, u"tabinfoclass::UpdateForFileInfoChange() failed");
    // Taking a change back or bringing it again leaves the user where they were, as the tool did.
    ShowVersionInViews(*shown, *other, true);
    SelectTabWithIndex(CurrentStrip(), -1, nullptr, 0);
    other->AssignScheme();
    other->RefreshResultsUi(fileinfoclass::kForceRefill);
}
