// Closing documents with the save question: one document, every tab of a
// strip, or every document; the close commands and tab navigation.

#include "mainform/documents/DocumentTabs.h"

#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/WindowControl.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

// Pauses a timer for a scope; one that ran goes on afterwards.
class ClosingTimerPause {
public:
    // Whether the timer runs is read before the stop; afterwards it would always look idle.
    explicit ClosingTimerPause(QTimer* timer) : timer_(timer), wasActive_(timer && timer->isActive())
    {
        if (timer_)
            timer_->stop();
    }
    // A timer that was idle before stays idle. One that ran starts a full interval again, not the
    // remainder.
    ~ClosingTimerPause()
    {
        if (timer_ && wasActive_)
            timer_->start();
    }
    ClosingTimerPause(const ClosingTimerPause&) = delete;
    ClosingTimerPause& operator=(const ClosingTimerPause&) = delete;

private:
    // The timer may be destroyed while the scope lasts; the pointer is then null and the
    // destructor does nothing.
    QPointer<QTimer> timer_;
    bool wasActive_;
};

constexpr uint32_t kCloseQuestionStyle = platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;
// The buttons of the save question: the fixed save set, then "Save All".
constexpr int kCloseSaveButton = platform::kFirstCustomButton;
constexpr int kCloseDontSaveButton = platform::kFirstCustomButton + 1;
// The number follows from the button order: Save is +0, Don't Save +1, and the first custom button
// added after the set +2. Another button added before "Save All" would shift it.
constexpr int kCloseSaveAllButton = platform::kFirstCustomButton + 2;
constexpr char16_t kCloseChangedOnDiskWarning[] =
    u"This file has also changed on disk. If you save, then the changes on disk will be lost.";

// A document without an EditDocument counts as unmodified and is closed without a question.
bool IsModifiedForClose(const fileinfoclass& document)
{
    return document.EditDocument && document.EditDocument->isModified();
}

} // namespace

int DocumentTabs::AskToSaveChanges(QTabBar* tabs, fileinfoclass* document, int flags, int selectFlags)
{
    // The user sees the document asked about.
    // In a batch the strip may have moved onto this tab by itself while the one
    // before went away; it is shown as newly selected so caption and status follow.
    const int selectAll =
        MainFormServices::kSelectCheckDiskOnly | ((flags & kCloseInBatch) ? MainFormServices::kSelectAsNew : MainFormServices::kSelectKeepWhenCurrent) | selectFlags;
    const int selected = SelectTab(tabs, document, nullptr, selectAll);
    // Selecting reports 1 when the file changed on disk. Answer 2 means the document was already
    // current and the selection was kept, so the disk is checked separately here, in report-only
    // mode to avoid a second question.
    const bool changedOnDisk =
        selected == 1 || (selected == 2 && CheckFileTimes(MainFormServices::kFileTimesReportOnly, nullptr) == 1);

    StrStoreW name;
    StrStoreW instruction(u"Save changes to ");
    instruction.appendString(document->GetQuotedName(name, fileinfoclass::kQuoteName));
    instruction.appendString(u"?");
    OlmTDInfo info;
    if (changedOnDisk) {
        instruction.appendString(u"\n\n");
        instruction.appendString(kCloseChangedOnDiskWarning);
        info.SetFooterWarning(kCloseChangedOnDiskWarning, 0);
    } else {
        info.SetChangesWillBeLostFooter(OlmTDInfo::kChangesLostFooter);
    }
    info.displayFlags |= OlmTDInfo::kSaveButtons;
    // The set has a Cancel button unless this flag removes it, so callers that can handle a
    // cancelled close must pass kCloseOfferCancel.
    if (!(flags & kCloseOfferCancel))
        info.displayFlags |= OlmTDInfo::kNoCancelInSet;
    if (flags & kCloseOfferSaveAll)
        info.AddCustomButton(u"Save &All");
    return MessageBoxTD(host_.Window(), nullptr, u"Markvane: Save Changes?", kCloseQuestionStyle, instruction.getString(), &info);
}

// Asks and saves first, and deletes only when that succeeded, so each early return leaves the
// document open. The document pointer is dead after DeleteTab; callers must not use it once a
// close without kCloseAskOnly has succeeded.
int DocumentTabs::CloseFileTab(QTabBar* tabs, fileinfoclass* document, int flags)
{
    if (ShuttingDown())
        return kCloseShuttingDown;
    if (!tabs)
        tabs = ViewTabControl(host_.GetCurrentEditView());
    if (!tabs)
        return ZOVError(kCloseNoStrip, u"CloseFileTab", kMissingParameter);
    if (!document)
        return ShowFunctionError(kCloseNoDocument, u"CloseFileTab", u"ficptr is NULL");
    const int selectFlags = ((flags & kCloseKeepFocus) ? MainFormServices::kSelectNoFocus : 0) | (flags & kCloseQuiet ? MainFormServices::kSelectQuiet : 0);
    // The deletion below goes by document, not by index. The index only decides which tab is
    // selected afterwards, so a document not found in this strip can borrow the selected tab's.
    // Only a strip with no selection either is reported.
    int index = FindTabIndexOfDocument(tabs, document);
    if (index < 0)
        index = tabs->currentIndex();
    if (index < 0)
        return ShowFunctionError(kCloseNoTab, u"CloseFileTab", u"tabindextoclose<0");
    // Must be read before DeleteTab, which changes the strip's tabs and with them its current
    // index.
    const bool wasSelected = index == tabs->currentIndex();

    int result = kCloseDone;
    if (IsModifiedForClose(*document) && !(flags & kCloseWithoutAsking)) {
        // After an earlier "Save All" the batch passes kCloseSaveWithoutAsking, and the plain Save
        // answer is assumed without showing the dialog.
        const int answer =
            (flags & kCloseSaveWithoutAsking) ? kCloseSaveButton : AskToSaveChanges(tabs, document, flags, selectFlags);
        if (answer == kCloseSaveButton || answer == kCloseSaveAllButton) {
            // The save can be cancelled too, for instance in a file dialog. That cancels the close
            // as well, since deleting now would lose the changes.
            const int saved = SaveFileTab(tabs, document, 0, nullptr);
            if (saved == kSaveCancelled)
                return kCloseCancelled;
            if (saved < 0)
                return kCloseSaveFailed;
            // Only this document has been saved so far. The result tells CloseAllTabFiles to save
            // the remaining ones without asking.
            if (answer == kCloseSaveAllButton)
                result = kCloseSavedAll;
        } else if (answer != kCloseDontSaveButton) {
            // Cancel, or a dialog closed some other way: nothing is lost.
            return kCloseCancelled;
        }
    }
    // An ask-only call still saves what the user chose to save, but leaves the tab and the
    // document in place.
    if (flags & kCloseAskOnly)
        return result;

    // The status text is built before the deletion because the name comes from the document.
    StrStoreW name;
    StrStoreW closed(u"Closed \"");
    closed.appendString(document->GetFileName(name, fileinfoclass::kNameFile));
    closed.appendString(u"\".");
    volatileclass& state = *prg->Volatile;
    const uint32_t deleteFlags = tabinfoclass::kDeleteDocument |
                                 ((flags & kCloseInBatch) ? tabinfoclass::kKeepSelection : 0) |
                                 ((flags & kCloseQuiet) ? tabinfoclass::kDeleteQuietly : 0);
    // The document leaves the tab bindings and the document list together, so it disappears from
    // both strips and not just from the one given.
    tabinfoclass::DeleteTab(state.TabBindings.get(), document, state.Documents.get(), deleteFlags);
    // The same index now holds the right-hand neighbour: closing 1 of tabs 0, 1, 2 shows the
    // former 2. Closing the last tab leaves the index past the end, which SelectTabWithIndex takes
    // as the last tab. A batch skips this, since the neighbour is usually closed next.
    if (!(flags & kCloseInBatch) && wasSelected)
        SelectTabWithIndex(tabs, index, nullptr, selectFlags | MainFormServices::kSelectAsNew);
    if (!(flags & (kCloseQuiet | kCloseNoClosedStatus)))
        host_.ShowStatusMessage(closed.getString(), MainFormServices::kStatusGreen);
    // Closing the only document empties the strips; this gives them a placeholder again unless the
    // caller wants them empty.
    if (!(flags & kCloseLeaveStripsEmpty))
        UpdateTabControls();
    host_.RefreshUI(int(MainFormServices::kRefreshAfterOpen));
    return result;
}

// A negative index means the strip's selected tab. A missing strip or document is not checked
// here, as CloseFileTab reports it.
int DocumentTabs::CloseFileTabWithIndex(QTabBar* tabs, int index, int flags)
{
    if (!tabs)
        tabs = ViewTabControl(host_.GetCurrentEditView());
    if (tabs && index < 0)
        index = tabs->currentIndex();
    return CloseFileTab(tabs, GetTabFileInfo(tabs, index), flags);
}

// Runs CloseFileTab over the strip's tabs as one batch and stops at the first cancel or failure.
// Documents already closed by then stay closed.
int DocumentTabs::CloseAllTabFiles(QTabBar* tabs, int flags)
{
    if (ShuttingDown())
        return kCloseShuttingDown;
    const tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!binding)
        return ShowFunctionError(-1, u"CloseAllTabFiles", u"tabinfo is NULL");
    if (!binding->DocumentList)
        return ShowFunctionError(-2, u"CloseAllTabFiles", u"filearray is NULL");
    // The kCloseTabs flags of the caller are translated into the kClose flags of a single close;
    // the two sets must not be mixed.
    int closeFlags = kCloseOfferCancel | kCloseInBatch | kCloseOfferSaveAll;
    if (flags & kCloseTabsWithoutAsking)
        closeFlags |= kCloseWithoutAsking;
    if (flags & kCloseTabsNoPlaceholder)
        closeFlags |= kCloseLeaveStripsEmpty;
    if (flags & kCloseTabsAskOnly)
        closeFlags |= kCloseAskOnly;
    // "Save All" would mean nothing more than Save for the only document.
    if (binding->DocumentList->getCount() == 1)
        closeFlags &= ~kCloseOfferSaveAll;
    // From the last to the first, so that every index left to go stays where it was.
    for (int index = tabs->count() - 1; index >= 0; --index) {
        // The index is limited to the tabs still there, as the strip can shrink during the loop.
        // With three tabs the loop visits 2, 1, 0; in an ask-only run no tab goes and the indices
        // are the same.
        const int result = CloseFileTabWithIndex(tabs, std::min(index, tabs->count() - 1), closeFlags);
        if (result == kCloseCancelled)
            return 1;
        if (result < 0)
            return -3;
        // The flag stays set for the rest of the loop, so the question is asked no more.
        if (result == kCloseSavedAll)
            closeFlags |= kCloseSaveWithoutAsking;
    }
    // A strip that had no tabs never reached CloseFileTab, so the placeholder is also looked after
    // here.
    if (!(flags & kCloseTabsNoPlaceholder))
        UpdateTabControls();
    return 0;
}

// --- The tab commands -----------------------------------------------------------------------------------

void DocumentTabs::ViewNextDocumentClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    QTabBar* tabs = CurrentStrip();
    if (!tabs || tabs->count() == 0)
        return;
    // Wraps around: of three tabs, 0 leads to 1 and 2 leads back to 0. With a single tab the next
    // one is itself, and kSelectKeepWhenCurrent leaves it alone.
    const int next = tabs->currentIndex() + 1 < tabs->count() ? tabs->currentIndex() + 1 : 0;
    SelectTabWithIndex(tabs, next, nullptr, MainFormServices::kSelectKeepWhenCurrent);
}

void DocumentTabs::ViewPreviousDocumentClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    QTabBar* tabs = CurrentStrip();
    if (!tabs || tabs->count() == 0)
        return;
    // Wraps the other way: of three tabs, 2 leads to 1 and 0 leads to 2.
    const int previous = tabs->currentIndex() > 0 ? tabs->currentIndex() - 1 : tabs->count() - 1;
    SelectTabWithIndex(tabs, previous, nullptr, MainFormServices::kSelectKeepWhenCurrent);
}

void DocumentTabs::FirstTabBtnClick()
{
    if (QTabBar* tabs = CurrentStrip(); tabs && tabs->count() > 0)
        SelectTabWithIndex(tabs, FindFirstVisibleTab(tabs), nullptr, 0);
}

void DocumentTabs::LastTabBtnClick()
{
    if (QTabBar* tabs = CurrentStrip(); tabs && tabs->count() > 0)
        SelectTabWithIndex(tabs, FindLastVisibleTab(tabs), nullptr, 0);
}

// Only presses on the two attached strips are handled, which is also what makes the cast to
// QTabBar valid. Everything else goes on to its receiver.
bool DocumentTabs::TabStripEventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || (watched != strips_[0] && watched != strips_[1]))
        return false;
    auto* tabs = static_cast<QTabBar*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    // The bar selects on a left press by itself; its change event does the rest.
    if (press->button() == Qt::LeftButton)
        return false;
    // Looked up before the press is handled: closing a tab moves the others, and the same point
    // could then lie on another tab or on none.
    const bool onTab = tabs->tabAt(press->position().toPoint()) >= 0;
    TabControlMouseDown(tabs, press->button(), press->position().toPoint());
    // A middle press on a tab is taken even when the user cancels the close. Other buttons pass on
    // to the bar after the tab has been selected.
    return onTab && press->button() == Qt::MiddleButton;
}

void DocumentTabs::TabControlMouseDown(QTabBar* tabs, Qt::MouseButton button, const QPoint& position)
{
    if (!tabs || ShuttingDown())
        return;
    // A press beside every tab names no document: closing "the last one" there would lose the wrong one.
    const int index = tabs->tabAt(position);
    fileinfoclass* document = index >= 0 ? GetTabFileInfo(tabs, index) : nullptr;
    if (!document)
        return;
    // The tab under the pointer is closed without being selected first; the save question selects
    // it if it has unsaved changes.
    if (button == Qt::MiddleButton)
        CloseFileTab(tabs, document, kCloseOfferCancel);
    else if (button != Qt::LeftButton && index != tabs->currentIndex())
        SelectTab(tabs, document, nullptr, MainFormServices::kSelectKeepWhenCurrent);
}

// --- The close commands ---------------------------------------------------------------------------------

void DocumentTabs::FileCloseClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    // The index -1 stands for the selected tab of the strip that holds the current editor view.
    CloseFileTabWithIndex(ViewTabControl(host_.GetCurrentEditView()), -1, kCloseOfferCancel);
}

void DocumentTabs::FileCloseAllClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    CloseALLFiles(0);
}

// Closes everything through the first strip's CloseAllTabFiles and reduces its detailed result to
// whether a document stayed open.
int DocumentTabs::CloseALLFiles(int flags)
{
    if (ShuttingDown())
        return 2;
    WindowControl busy(WindowControl::kScreenCursor, host_.Window());
    busy.setScreenCursor(platform::crHourGlass);
    // The pause lasts until this function returns, so the ticker also rests while save questions
    // are on screen.
    const ClosingTimerPause dynamicHelp(host_.DynamicHelpTicker());
    PointerArrayManagerW* bindings = prg->Volatile->TabBindings.get();
    if (!bindings || bindings->getCount() == 0)
        return ShowFunctionError(-1, u"CloseALLFiles", u"tabinfoarray is NULL");
    // Both strips show the one document list: the first reaches every document.
    const auto* binding = static_cast<tabinfoclass*>(bindings->getItem(0));
    // One more translation of flags, from the kCloseAll set to the kCloseTabs set that
    // CloseAllTabFiles understands.
    const int tabFlags = ((flags & kCloseAllWithoutAsking) ? kCloseTabsWithoutAsking : 0) |
                         ((flags & kCloseAllLeaveStripsEmpty) ? kCloseTabsNoPlaceholder : 0) |
                         ((flags & kCloseAllAskOnly) ? kCloseTabsAskOnly : 0);
    const int closed = CloseAllTabFiles(binding ? binding->TabControl : nullptr, tabFlags);
    // A cancel (1) and a failed close (-3) both become 1, so the caller learns that a document
    // stayed open but not why.
    const int result = closed == 1 || closed < 0 ? 1 : 0;
    // This runs after a cancel too, when CloseAllTabFiles has returned before its own final
    // update.
    if (!(flags & kCloseAllLeaveStripsEmpty))
        UpdateTabControls();
    return result;
}
