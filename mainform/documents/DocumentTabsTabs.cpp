// The current tab strip and document: the strip of the editor view that last
// had the focus, and the document of its current tab; and how a document
// becomes the one its strip and view show.

#include "mainform/documents/DocumentTabs.h"

#include "editor/DocumentMessages.h"
#include "editor/EditorSetup.h"
#include "editor/FlashLineClass.h"
#include "editor/FocusHelpers.h"
#include "editor/MessageDialogs.h"
#include "editor/fileinfoclass.h"
#include "editor/msginfoclass.h"
#include "editor/tabinfoclass.h"
#include "foundation/PathProcessorW.h"
#include "foundation/PointerArrayManagerW.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QScopedValueRollback>
#include <QTabBar>

#include <algorithm>

QTabBar* DocumentTabs::CurrentStrip()
{
    QTabBar* tabs = ViewTabControl(host_.GetCurrentEditView());
    if (!tabs)
        ShowFunctionError(-1, u"GetCurrentTabControl", u"retval is NULL");
    return tabs;
}

fileinfoclass* DocumentTabs::Current()
{
    QTabBar* tabs = CurrentStrip();
    if (!tabs)
        return nullptr;
    // Selecting the first tab runs the strip's change handling, as a user's choice would.
    if (tabs->currentIndex() < 0 && tabs->count() > 0)
        tabs->setCurrentIndex(0);
    return GetTabFileInfo(tabs, -1);
}

int DocumentTabs::SelectTab(QTabBar* tabs, fileinfoclass* document, int* inout, int flags)
{
    if (!TabSelectionEnabled)
        return 6;
    // A selection shows dialogs and fires focus and change events of its own,
    // which must not start a second one.
    if (selectTabDepth_ > 0 && !(flags & MainFormServices::kSelectNested))
        return 5;
    const QScopedValueRollback<int> depth(selectTabDepth_, selectTabDepth_ + 1);
    return SelectTabWork(tabs, document, inout, flags);
}

int DocumentTabs::SelectTabWork(QTabBar* tabs, fileinfoclass* document, int* inout, int flags)
{
    if (ShuttingDown())
        return 3;
    if (!TabSelectionEnabled)
        return 6;
    if (!document)
        return ShowFunctionError(-2, u"SelectTabWork", u"ficptr is NULL");
    QTabBar* currentTabs = ViewTabControl(host_.GetCurrentEditView());
    if (!tabs)
        tabs = currentTabs;
    if (!tabs)
        return ZOVError(-5, u"SelectTabWork", kMissingParameter);
    if (tabs->count() == 0)
        return 4;
    const bool isCurrentStrip = tabs == currentTabs;
    int index = FindTabIndexOfDocument(tabs, document);
    if (index < 0)
        index = std::max(tabs->currentIndex(), 0);
    index = std::min(index, tabs->count() - 1);
    const tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!binding)
        return ShowFunctionError(-3, u"SelectTabWork", u"tabinfo is NULL");
    if (!binding->DocumentList)
        return ShowFunctionError(-4, u"SelectTabWork", u"filearray is NULL");

    if ((flags & MainFormServices::kSelectKeepWhenCurrent) && index == tabs->currentIndex()) {
        if (!(flags & MainFormServices::kSelectNoFocus))
            host_.ShowEditorsPage();
        return 2;
    }
    bool attached = false;
    if (EditView* view = binding->EditView; view && view->editDocument() != document->EditDocument.get()) {
        RemoveFlashLinesForView(FlashLines.get(), view);
        if (view->editDocument())
            view->editDocument()->clearHighlight();
        if (!ShowDocumentInStrip(tabs, document->EditDocument.get()))
            AttachEditDocument(view, document->EditDocument.get());
        attached = true;
    }
    bool newlySelected = false;
    // Selecting a tab also scrolls it into view.
    if (!(flags & MainFormServices::kSelectStripChanged) && tabs->currentIndex() != index) {
        tabs->setCurrentIndex(index);
        newlySelected = true;
    }
    // A strip that changed by itself moved its selection as well.
    if (isCurrentStrip)
        UpdateFirstLastTabButtons(tabs);
    if (flags & MainFormServices::kSelectAsNew)
        newlySelected = true;
    const EditDocument* text = document->EditDocument.get();
    if (newlySelected && !(flags & MainFormServices::kSelectQuiet))
        host_.UpdateStatusBar(kBarFromState | kBarInsertMode | kBarPosition, !text || !text->isModified(),
                        text && text->isReadOnly());
    document->IsUnmodified();
    if (!(flags & MainFormServices::kSelectNoFocus)) {
        const QScopedValueRollback<bool> switching(TabSwitching, true);
        host_.ShowEditorsPage();
        SafeSetActiveControl(host_.Window(), host_.GetCurrentEditView());
    }
    if (isCurrentStrip && newlySelected) {
        host_.UpdateCaption(tabs, nullptr);
        host_.UpdateResultsView(document, 0);
        ShowSelectedMessageText(document);
        if (!(flags & MainFormServices::kSelectQuiet))
            host_.ShowResultsSummary(0);
    } else if (isCurrentStrip && attached) {
        // Another document took the tab's place (a tool's new version, a neighbour after a close).
        host_.RefreshChangedState();
    }
    int result = 0;
    int reloadAll = inout ? (*inout & kReloadAllChosen) : 0;
    const int diskFlags =
        ((flags & MainFormServices::kSelectCheckDiskOnly) ? MainFormServices::kFileTimesReportOnly : 0) |
        ((flags & MainFormServices::kSelectOfferReloadAll) ? MainFormServices::kFileTimesOfferReloadAll : 0);
    if (CheckFileTimes(diskFlags, &reloadAll) == 1)
        result = 1;
    if (inout)
        *inout = (*inout & ~kReloadAllChosen) | (reloadAll & kReloadAllChosen);
    return result;
}

int DocumentTabs::SelectTabWithIndex(QTabBar* tabs, int index, int* inout, int flags)
{
    if (!TabSelectionEnabled)
        return 6;
    if (!tabs)
        tabs = ViewTabControl(host_.GetCurrentEditView());
    if (!tabs)
        return ZOVError(-5, u"SelectTabWithIndex", kMissingParameter);
    if (tabs->count() == 0)
        return 4;
    index = std::min(index, tabs->count() - 1);
    if (index < 0)
        index = std::max(tabs->currentIndex(), 0);
    return SelectTab(tabs, GetTabFileInfo(tabs, index), inout, flags);
}

void DocumentTabs::TabControlChange(QTabBar* tabs)
{
    const QScopedValueRollback<bool> switching(TabSwitching, true);
    SelectTabWithIndex(tabs, tabs->currentIndex(), nullptr,
                       MainFormServices::kSelectStripChanged | MainFormServices::kSelectAsNew);
    if (const tabinfoclass* binding = tabinfoclass::BindingOf(tabs); binding && FocusEditorAfterOpen)
        SafeSetFocus(binding->EditView);
}

// A hidden tab is skipped; one scrolled out of sight still counts.
int DocumentTabs::FindFirstVisibleTab(QTabBar* tabs)
{
    const int last = tabs->count() - 1;
    for (int index = 0; index < last; ++index)
        if (tabs->isTabVisible(index))
            return index;
    return last;
}

int DocumentTabs::FindLastVisibleTab(QTabBar* tabs)
{
    for (int index = tabs->count() - 1; index > 0; --index)
        if (tabs->isTabVisible(index))
            return index;
    return 0;
}

void DocumentTabs::UpdateFirstLastTabButtons(QTabBar* tabs)
{
    if (!tabs)
        tabs = ViewTabControl(host_.GetCurrentEditView());
    if (!tabs)
        return;
    const int selected = tabs->currentIndex();
    host_.EnableTabStepButtons(selected > 0 && selected > FindFirstVisibleTab(tabs),
                               tabs->count() > 1 && selected < FindLastVisibleTab(tabs));
}

void DocumentTabs::ShowSelectedMessageText(fileinfoclass* document)
{
    // The list is filled again for another document without a selection; the
    // message window must not go on showing the last document's message.
    msginfoclass* message = document->SelectedMessage;
    const bool belongs = message && document->Messages && document->Messages->contains(message);
    ShowMessageLineText(belongs ? message->Text.getString() : nullptr);
}

fileinfoclass* DocumentTabs::FindOpenFile(const StrStoreW& path, QTabBar** tabs)
{
    if (ShuttingDown() || path.isEmpty())
        return nullptr;
    // Made full once here, the name is compared with each document's full path as it stands.
    StrStoreW wanted(path);
    GetFullPath(wanted);
    const PointerArrayManagerW& documents = *prg->Volatile->Documents;
    for (uint32_t index = 0; index < documents.getCount(); ++index) {
        auto* document = static_cast<fileinfoclass*>(documents.getItem(index));
        if (document && SameFilePath(document->Path, wanted)) {
            if (tabs)
                *tabs = ViewTabControl(host_.GetCurrentEditView());
            return document;
        }
    }
    return nullptr;
}
