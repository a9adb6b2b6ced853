// The commands that validate the current document or all open documents,
// and the Validate drop-down of the main toolbar with its mode item.

#include "mainform/TZOVQEForm.h"
#include "mainform/commands/CommandRules.h"

#include "editor/BusyCursor.h"
#include "editor/EngineBinding.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "mainform/ProgramState.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QScopedValueRollback>

#include <memory>

namespace {

// Stored as the data of the Full item, so a click hands 0 to ValidateIt as the mode;
// RefreshValidateDropDown ticks that item when the document's stored mode is 0 as well.
constexpr int kModeFull = 0;
constexpr int kEngineModeSetting = 4005;


// The item shows its key in the menu, but the key is the one of a menu-bar
// item: registered twice it would be ambiguous and work for neither.
void ShowShortcutOnly(QAction* item, const QKeySequence& key)
{
    item->setShortcut(key);
    // The default context would claim the key for the whole window. Narrowing it to the widget
    // that holds the item leaves the key press to the menu-bar item while the menu still prints
    // it.
    item->setShortcutContext(Qt::WidgetShortcut);
}

// The owner becomes the QObject parent. RefreshValidateDropDown relies on this: it deletes just
// those mode items whose parent is the form.
QAction* NewDropDownItem(QObject* owner, const QString& caption, const QString& hint)
{
    auto* item = new QAction(caption, owner);
    item->setStatusTip(hint);
    item->setToolTip(hint);
    return item;
}

// The counts that the results dialog of "Validate All" reports.
struct ValidateAllCounts {
    // Documents are counted in the first four fields and messages in the last two. A document with
    // both errors and warnings counts in withErrors and in withWarnings, so those two may add up
    // to more than validated.
    int validated = 0;
    int notValidatable = 0;
    int withErrors = 0;
    int withWarnings = 0;
    int errors = 0;
    int warnings = 0;

    // Called after a document's run, because it reads the totals kept in the document. With 3
    // errors and no warnings it adds 1 to validated, 1 to withErrors and 3 to errors; a zero or
    // negative total adds nothing.
    void Add(fileinfoclass& document)
    {
        ++validated;
        if (const int32_t found = document.GetInteger(fileinfoclass::kGetErrors); found > 0) {
            ++withErrors;
            errors += found;
        }
        if (const int32_t found = document.GetInteger(fileinfoclass::kGetWarnings); found > 0) {
            ++withWarnings;
            warnings += found;
        }
    }

    StrStoreW Text() const
    {
        StrStoreW text;
        // Writes the number, then the counted word in the form Pluralize gives for that number,
        // then the ending. The two message totals pass no word because their endings already hold
        // the noun. The endings carry the line breaks, and the last has none, so the text does not
        // end in an empty line.
        const auto line = [&text](int n, const char16_t* counted, const char16_t* ending) {
            text.appendString(StrStoreW(n));
            if (counted)
                text.appendString(Pluralize(counted, n));
            text.appendString(ending);
        };
        line(validated, u" document", u" validated\n");
        line(notValidatable, u" document", u" can't be validated\n");
        line(withErrors, u" document", u" with errors\n");
        line(withWarnings, u" document", u" with warnings\n");
        line(errors, nullptr, u" total errors\n");
        line(warnings, nullptr, u" total warnings");
        return text;
    }
};

} // namespace

// --- Handlers ---------------------------------------------------------------------------------------

void TZOVQEForm::WireValidationCommands()
{
    // One handler serves the buttons, the menu items and the popups. It passes the clicked action
    // on as the sender, which ValidateIt needs when it steps to the first message.
    const auto validate = [this](QAction* item) { ToolsValidateClick(item); };
    commands_.AddEach({ValidateBigBtn, ValidateBtn}, validate, commandrules::DocumentFilled);
    commands_.Add({ResultsPopupValidateHTML}, validate, commandrules::Filled);
    commands_.AddEach({ToolsValidate, EditorPopupValidate}, validate);
    if (QMenu* dropDown = ValidateBigBtn ? ValidateBigBtn->menu() : nullptr)
        connect(dropDown, &QMenu::aboutToShow, this, &TZOVQEForm::ValidateBigBtnPopup);
}

void TZOVQEForm::ToolsValidateClick(QObject* sender)
{
    if (StartupFinished())
        ValidateIt(sender, nullptr, kValidateItCurrent, kDocumentsOwnMode);
}

void TZOVQEForm::ToolsValidateAllClick(QObject* sender) { ValidateAll(sender, 0); }

void TZOVQEForm::ValidateCurrentDocument() { ToolsValidateClick(nullptr); }

// The mode travels in the item's data, so a further mode item would need its own data value but no
// new handler. The mode goes to this one run and is not written to the document here.
void TZOVQEForm::ValidationModeItemClick(QAction* item)
{
    if (StartupFinished() && item)
        ValidateIt(item, nullptr, kValidateItCurrent, item->data().toInt());
}

void TZOVQEForm::ValidateBigBtnPopup()
{
    if (StartupFinished())
        RefreshUI(kRefreshValidateMenu);
}

// Flips the same bit that the check box in the ValidateAll dialog can clear, so this item is the
// way to bring the dialog back. The check mark is set from the bit at the next refresh of the
// drop-down.
void TZOVQEForm::ToggleValidateAllResultsMessage()
{
    if (StartupFinished())
        prg->Interface->Flags4 ^= interfaceclass::kFlags4ShowValidateAllResults;
}

// --- The drop-down ------------------------------------------------------------------------------

void TZOVQEForm::RefreshValidateDropDown()
{
    QMenu* dropDown = ValidateBigBtn ? ValidateBigBtn->menu() : nullptr;
    if (!dropDown)
        return;
    // The mode items stand above the first separator.
    for (QAction* item : dropDown->actions()) {
        // Everything from the first separator on is built once and kept. BuildValidateMenu
        // therefore starts with a separator: without it this loop would also remove the permanent
        // items.
        if (item->isSeparator())
            break;
        dropDown->removeAction(item);
        // Removing an action from a menu does not free it, so items the form owns are deleted
        // here. Others are just taken out. ValidationModeFullItem gets its new item right after
        // the loop, before anything reads the old pointer.
        if (item->parent() == this)
            delete item;
    }
    ValidationModeFullItem = NewDropDownItem(this, QStringLiteral("Full"),
                                             QStringLiteral("Validate showing all validation messages (normal validation)."));
    ValidationModeFullItem->setObjectName(QStringLiteral("ValidationModeFullItem"));
    ValidationModeFullItem->setCheckable(true);
    // An exclusive group keeps a checked item checked when it is clicked again, so choosing Full
    // twice does not untick it. The group is a child of the item and goes away with it at the next
    // refresh.
    ValidationModeFullItem->setActionGroup(new QActionGroup(ValidationModeFullItem));
    ValidationModeFullItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_1));
    ValidationModeFullItem->setData(kModeFull);
    fileinfoclass* document = Documents().Current();
    const int storedMode = document ? document->GetInfo(fileinfoclass::kInfoValidationMode) : -1;
    // Without a document the mode is taken as -1, which ticks Full just as a stored 0 does. Any
    // other stored mode leaves it unticked.
    ValidationModeFullItem->setChecked(storedMode == 0 || storedMode == -1);
    connect(ValidationModeFullItem, &QAction::triggered, this, [this] { ValidationModeItemClick(ValidationModeFullItem); });
    // On the first refresh the menu may be empty: value(0) then gives null and insertAction
    // appends. Later the first action is the separator, so the new item lands above it.
    dropDown->insertAction(dropDown->actions().value(0), ValidationModeFullItem);

    // The engine is asked for its mode setting, which makes the configuration when it is missing.
    if (EngineFunctions.ZOVGetIntegerEZ)
        EngineFunctions.ZOVGetIntegerEZ(GetEngineConfigHandle(), kEngineModeSetting);
    // The style sheet item doubles as the sign that the permanent part exists, so the build runs
    // once while the mode item above is made anew at each refresh. The build must follow the
    // insertion, or its separator would not stand below the mode item.
    if (!ValidateStyleSheetItem)
        BuildValidateMenu();
    if (ValidateAllResultsMessageItem && prg && prg->Interface)
        ValidateAllResultsMessageItem->setChecked(prg->Interface->Flags4 &
                                                  interfaceclass::kFlags4ShowValidateAllResults);
}

// Appends the part of the drop-down below the mode items. It has no guard of its own against a
// second call, which would add the separators and the first two items again; the caller checks for
// that.
void TZOVQEForm::BuildValidateMenu()
{
    QMenu* dropDown = ValidateBigBtn ? ValidateBigBtn->menu() : nullptr;
    if (!dropDown)
        return;
    dropDown->addSeparator();
    ValidateCurrentDocumentItem = NewDropDownItem(this, QStringLiteral("Validate &Current Document"),
                                                  QStringLiteral("Validate (check syntax) current document."));
    ValidateCurrentDocumentItem->setObjectName(QStringLiteral("ValidateCurrentDocumentItem"));
    ValidateCurrentDocumentItem->setIcon(ValidateBtn ? ValidateBtn->icon() : QIcon());
    ShowShortcutOnly(ValidateCurrentDocumentItem, QKeySequence(Qt::Key_F6));
    commands_.Add({ValidateCurrentDocumentItem}, [this](QAction* item) { ToolsValidateClick(item); },
                  commandrules::DocumentFilled);
    dropDown->addAction(ValidateCurrentDocumentItem);

    ValidateAllDocumentsItem = NewDropDownItem(this, QStringLiteral("Validate &All Open Documents"),
                                               QStringLiteral("Validate (check syntax) all open documents."));
    ValidateAllDocumentsItem->setObjectName(QStringLiteral("ValidateAllDocumentsItem"));
    // Unlike the F6 item above, this one keeps the default shortcut context, so Alt+F6 works
    // throughout the window and not just as a label.
    ValidateAllDocumentsItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F6));
    commands_.Add({ValidateAllDocumentsItem}, [this](QAction* item) { ToolsValidateAllClick(item); });
    dropDown->addAction(ValidateAllDocumentsItem);
    dropDown->addSeparator();

    // Deleting a null pointer does nothing, so this is harmless on the first build. An item that
    // did exist would also leave any menu it was in.
    delete ValidateStyleSheetItem;
    ValidateStyleSheetItem = NewDropDownItem(
        this, QStringLiteral("Validate Style Sheet with TopStyle"),
        QStringLiteral("Validate (check syntax) the current style sheet using TopStyle Pro (requires TopStyle Pro)."));
    ValidateStyleSheetItem->setObjectName(QStringLiteral("ValidateStyleSheetItem"));
    commands_.Add({ValidateStyleSheetItem}, [this](QAction* item) { ValidateStyleSheetwithTopStyle1Click(item); });
    dropDown->addAction(ValidateStyleSheetItem);
    dropDown->addSeparator();

    delete ValidateAllResultsMessageItem;
    ValidateAllResultsMessageItem =
        NewDropDownItem(this, QStringLiteral("Display 'Validate All' Results Message"),
                        QStringLiteral("Displays a message dialog with the results of a 'validate all' operation."));
    ValidateAllResultsMessageItem->setObjectName(QStringLiteral("ValidateAllResultsMessageItem"));
    ValidateAllResultsMessageItem->setCheckable(true);
    commands_.Add({ValidateAllResultsMessageItem}, [this] { ToggleValidateAllResultsMessage(); });
    dropDown->addAction(ValidateAllResultsMessageItem);

    // The engine options submenu itself, so that its items stay one set.
    if (OptionsValidatorEngineOptions)
        dropDown->addAction(OptionsValidatorEngineOptions->menuAction());
}

// --- Validating ---------------------------------------------------------------------------------

void TZOVQEForm::RefuseBlankDocument(QObject* sender)
{
    const PointerArrayManagerW* documents = prg->Volatile->Documents.get();
    // With no other document to switch to, the user is offered the open dialog; with two or more,
    // the message suggests picking another one. Answering Yes only opens: the refused validation
    // is not started again, and ValidateIt returns 1 either way.
    if (!documents || documents->getCount() <= 1) {
        if (ShowMessageBox(u"The current document is empty and cannot be validated. Would you like to open a "
                           u"document to validate now?",
                           u"Markvane: Open Document Now?", nullptr, u"Open a document now?", kYesNoQuestion)
            == platform::IDYES)
            Documents().FileOpenClick(0);
        return;
    }
    ShowMessageBox(u"Please select a different document, open a document, or create a new document and try again.",
                   u"Markvane: Empty Document", nullptr, u"The current document is empty and cannot be validated.",
                   kInformationIcon);
}

// One run at a time: a second one would start a second worker beside the
// first, each holding many times the page, and find the engine busy anyway.
bool TZOVQEForm::RefuseWhileValidating()
{
    // The flag is set only around the calls of ValidateDocument. Entry points must ask here before
    // they set it, and must not hold it while calling ValidateIt, which would then refuse its own
    // caller.
    if (!ValidationRunning)
        return false;
    ShowStatusMessage(u"A validation is running: it goes on (Esc stops it).", kStatusGreen);
    return true;
}

// Validates the current document, a given one, or both in that order, as the bits in flags say. It
// returns -2 while shutting down, kValidateItBusy during another run, 1 for a missing or blank
// current document and kValidationCancelled when the current document's run was stopped. Otherwise
// it returns 0, also when the panes were marked with a problem.
int TZOVQEForm::ValidateIt(QObject* sender, fileinfoclass* document, int flags, int mode)
{
    if (ShuttingDown())
        return -2;
    if (RefuseWhileValidating())
        return kValidateItBusy;
    // The job flag is set for every run, but cleared only on request, as ValidateAll does for each
    // document of its round.
    const uint32_t options = kValidateSetJobFlag | ((flags & kValidateItClearJobFlag) ? kValidateClearJobFlag : 0u);
    if (flags & kValidateItCurrent) {
        fileinfoclass* current = Documents().Current();
        if (!current || IsDocumentBlank(current->EditDocument.get())) {
            RefuseBlankDocument(sender);
            return 1;
        }
        // One busy stretch to the first message: a key typed meanwhile would land wherever that leaves the caret.
        const BusyCursor busy;
        AttachResultsList(current);
        SetResultsPaneStatus(nullptr, kAllResultsPanes);
        int validated = 0;
        {
            // The rollback restores the flag even if the run throws. Its block ends before the
            // results are shown, so stepping to a message or opening the results window happens
            // with the flag already down.
            const QScopedValueRollback<bool> running(ValidationRunning, true);
            validated = ValidateDocument(current, mode, options);
        }
        // Cancelling is tested before the general negative case, so a stopped run is marked as
        // cancelled and not as a problem. Returning here also skips a given document.
        if (validated == kValidationCancelled) {
            SetResultsPaneStatus(nullptr, kAllResultsPanes | kRunCancelled);
            return kValidationCancelled;
        } else if (validated < 0) {
            SetResultsPaneStatus(nullptr, kAllResultsPanes | kProblemOccurred);
        } else {
            // The window is opened only when its bit is clear, and before the list is updated and
            // stepped through, so the first message appears in a visible pane.
            if (!(prg->Interface->InterfaceFlags40 & interfaceclass::kInterfaceFlags40ResultsWindowVisible))
                results_.ViewResultsClick();
            UpdateResultsView(current, kResultsChanged);
            // With at least one error or warning retrieved, the first step goes to one of those.
            // With a count of 0 it is a plain step, which can stop at other kinds of messages.
            const int first = current->GetInteger(fileinfoclass::kGetRetrievedErrorsAndWarnings) > 0
                                  ? kStepShowMessagePage | kStepErrorsAndWarnings
                                  : kStepShowMessagePage | kStepPlain;
            if (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45JumpToFirstProblem)
                results_.GoToNextMessage(sender, first | ((flags & kValidateItKeepFocus) ? kStepKeepFocus : 0));
            else
                ResultsPageControl->setCurrentWidget(MessagesSheet);   // the messages shown, the caret left alone
        }
    }
    if (flags & kValidateItGiven) {
        if (!document)
            throw Exception(u"TZOVQEForm::ValidateIt(): ficptr is NULL");
        // A given document that is also the current one takes the current branch through a second
        // call, so its results are shown in the panes. The running flag is down at this point, so
        // that call is not refused as busy.
        if (document == Documents().Current())
            ValidateIt(sender, nullptr, (flags & kValidateItKeepFocus) ? kValidateItKeepFocus | kValidateItCurrent
                                                                      : kValidateItCurrent,
                       kDocumentsOwnMode);
        else {
            // A document in the background is validated without touching the panes, the message
            // page or the caret, and without a summary.
            const QScopedValueRollback<bool> running(ValidationRunning, true);
            ValidateDocument(document, mode, options | kValidateNoSummary);
        }
    }
    return 0;
}

// Walks the open documents by index, then returns to the document the user was in and shows the
// summary. It returns 1 while shutting down, kValidateItBusy during another run,
// kValidationCancelled after Esc, and otherwise the value of ShowResultsSummary, whether or not
// the dialog is shown.
int TZOVQEForm::ValidateAll(QObject* sender, int flags)
{
    if (ShuttingDown())
        return 1;
    if (RefuseWhileValidating())
        return kValidateItBusy;
    fileinfoclass* remembered = Documents().Current();
    const bool showDialog =
        !(flags & kValidateAllNoDialog) && (prg->Interface->Flags4 & interfaceclass::kFlags4ShowValidateAllResults);
    ValidateAllCounts counts;
    bool cancelled = false;
    PointerArrayManagerW& documents = *prg->Volatile->Documents;
    {
        // One busy stretch for the round: each document's own would end by turning
        // the event loop through every queued event and timer before the next.
        BusyCursor busy;
        // The count is read again on each pass, because a reload or events handled during a run
        // can change the list.
        for (uint32_t index = 0; index < documents.getCount(); ++index) {
            fileinfoclass* document = documents.itemAs<fileinfoclass>(index);
            if (!document || !document->IsValidationCandidate()) {
                ++counts.notValidatable;
                continue;
            }
            // This call only compares; the reload itself is left to the tab's offer.
            if (document->ChangedOnDisk(fileinfoclass::kCompareOnly) == fileinfoclass::kDiskChanged) {
                // Its tab offers to reload it; a reload puts a new version in its place.
                SelectTab(nullptr, document, nullptr, kSelectOfferReloadAll);
                // The old pointer may be gone after a reload, so the document is fetched again
                // from the same index. An empty slot is passed over without being counted.
                document = documents.itemAs<fileinfoclass>(index);
                if (!document)
                    continue;
            }
            // Painted at the pace of a long run, not whole for every document.
            busy.KeepPainted();
            int validated = 0;
            if (document == Documents().Current()) {
                // ValidateIt sets the running flag itself. Setting it here, as the other branch
                // must, would make the call return kValidateItBusy.
                validated = ValidateIt(sender, nullptr, kValidateItCurrent | kValidateItClearJobFlag, kDocumentsOwnMode);
            } else {
                const QScopedValueRollback<bool> running(ValidationRunning, true);
                validated = ValidateDocument(document, kDocumentsOwnMode, kValidateNoSummary | kValidateClearJobFlag);
            }
            // Esc gives up the whole round, not just the document it reached.
            if (validated == kValidationCancelled) {
                cancelled = true;
                break;
            }
            if (showDialog)
                counts.Add(*document);
        }
    }
    // The remembered pointer is only compared until contains confirms that it is still in the
    // list, since the document may have been closed or replaced during the round. This also runs
    // after a cancelled round.
    if (remembered && Documents().Current() != remembered && documents.contains(remembered))
        SelectTab(nullptr, remembered, nullptr, 0);
    // A cancelled round ends here: the engine is not told that all documents were validated, and
    // neither summary nor dialog appears.
    if (cancelled)
        return kValidationCancelled;
    if (EngineFunctions.ZOVSetInteger3)
        EngineFunctions.ZOVSetInteger3(zovengine::kAllDocumentsValidated, 1);
    const int summary = ShowResultsSummary(0);
    if (!showDialog)
        return summary;

    OlmTDInfo info;
    info.verifyText = std::make_unique<StrStoreW>(u"Show these results");
    info.displayFlags |= OlmTDInfo::kVerifyChecked;
    MessageBoxTD(this, counts.Text().getString(), u"Markvane: Validate All Results",
                 platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND, u"The 'validate all' results are...", &info);
    // The box starts out ticked. Unticking it clears the bit, so the next round finds showDialog
    // false and skips both the counting and this dialog.
    if (!(info.displayFlags & OlmTDInfo::kVerifyChecked))
        prg->Interface->Flags4 &= ~interfaceclass::kFlags4ShowValidateAllResults;
    return summary;
}
