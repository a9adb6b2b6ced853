// The main window's spell-checking commands: the check of the current
// document or its selection, of every document of a tab strip in turn, the
// spelling options and the live-spelling switch, and the spell checker's
// set-up with the views it marks.

#include "mainform/spelling/SpellingCommands.h"

#include "editor/MainFormServices.h"
#include "mainform/commands/CommandItems.h"
#include "mainform/commands/CommandRules.h"
#include "mainform/commands/CommandTable.h"
#include "mainform/documents/DocumentTabs.h"
#include "mainform/spelling/SpellingCommandsHost.h"

#include "editor/FolderPaths.h"
#include "editor/MessageDialogs.h"
#include "editor/SpellCheckBridge.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/LiveSpelling.h"
#include "gui/SpellCheckRun.h"
#include "gui/SpellChecker.h"
#include "mainform/ProgramState.h"

#include <QMenu>
#include <QTabBar>

namespace {

// The flags of the window's services that the spelling commands pass.
using SpellTold = MainFormServices;

// SpellCheck tests each reason as a bit and tells the first that matches. A reason of 0 matches
// nothing, so that entry serves only as the fallback and must stay last, where SpellCheck takes it
// by position.
struct Refusal {
    int reason;   // 0: no view or no document
    const char16_t* instruction;
};

// In the order they are told: a blank document is told as blank even when it is read-only too.
constexpr Refusal kRefusals[] = {
    {SpellingCommands::kSpellRefusedBlank, u"Can't spell check an empty document."},
    {SpellingCommands::kSpellRefusedReadOnly, u"Can't spell check a read only document."},
    {0, u"Can't spell check this document."},
};

// Sets or clears the given bit and leaves the others as they are: word 0x5 with bit 0x2 on gives
// 0x7, and with bit 0x4 off gives 0x1.
uint32_t WithBit(uint32_t word, uint32_t bit, bool on)
{
    return on ? word | bit : word & ~bit;
}

} // namespace

SpellingCommands::SpellingCommands(SpellingCommandsHost& host) : host_(host) {}

// Defined here because the header only declares the types its unique_ptr members own, and deleting
// them needs the full definitions.
SpellingCommands::~SpellingCommands() = default;

// Must run before RegisterLiveSpellingViews, which does nothing without a checker, and before
// SpellCheck, which returns 0 without a run.
void SpellingCommands::SetupSpellChecker()
{
    QStringList folders;
    const QString data = prg->DataFolder.toQString();
    const QString install = prg->InstallFolder.toQString();
    if (!data.isEmpty())
        folders.append(JoinPath(prg->DataFolder, {u"Dictionary"}).toQString());
    // The comparison ignores case, so a program whose data and install folders are the same
    // doesn't list one dictionary folder twice. The data folder's dictionaries come first in the
    // list.
    if (!install.isEmpty() && install.compare(data, Qt::CaseInsensitive) != 0)
        folders.append(JoinPath(prg->InstallFolder, {u"Dictionary"}).toQString());
    // The checker reads its configuration and the user's lists itself.
    AddictSpell = std::make_unique<SpellChecker>(folders, data);
    // The run works on the checker it is given here. AddictSpell is declared before it in the
    // class, so the checker is destroyed after the run.
    AddictSpellRun = std::make_unique<SpellCheckRun>(*AddictSpell);
    AddictSpellRun->SetEndMessageHook([this] { return AddictSpellEndMessage(); });
    // The run is also the context of the connection, so the connection ends with it.
    QObject::connect(AddictSpellRun.get(), &SpellCheckRun::completeCheck, AddictSpellRun.get(),
                     [this] { AddictSpellCompleteCheck(); });
}

void SpellingCommands::RegisterLiveSpellingViews()
{
    SpellChecker* checker = AddictSpell.get();
    if (!checker)
        return;
    // The two functions hold the bare checker pointer. That works because AddictLiveSpelling is
    // declared after AddictSpell and so is destroyed first.
    AddictLiveSpelling = std::make_unique<LiveSpelling>(
        [checker](std::u16string_view word) {
            // A word goes unmarked if either test accepts it; the second is asked only when the
            // first refuses.
            return checker->WordAcceptable(word) || checker->RunPostCheckIgnore(word);
        },
        [checker](SpellWordParser& parser) { checker->PrepareParser(parser); });
    // Only the views that exist at this moment are added, so the editor views must have been
    // created before this call.
    for (EditView* view : host_.Documents().EditorViews())
        AddictLiveSpelling->AddView(view);
    // New options or word lists: the marks follow, and so does the switch the options dialog holds.
    QObject::connect(checker, &SpellChecker::configurationChanged, checker, [this] {
        if (!AddictSpell || !AddictLiveSpelling)
            return;
        const bool on = AddictSpell->Options() & SpellChecker::kLiveSpelling;
        // A switch that differs from the live marks' state is passed on with SetEnabled. If the
        // two agree, the change lies elsewhere in the configuration, and the existing marks are
        // worked out again.
        if (on == AddictLiveSpelling->IsEnabled())
            AddictLiveSpelling->Remark();
        else
            AddictLiveSpelling->SetEnabled(on);
    });
}

void SpellingCommands::RegisterCommands(CommandTable& commands, const CommandItems& items, QMenu* optionsMenu)
{
    const auto spellCheck = [this](QAction* item) { ToolsSpellCheckClick(item); };
    // These three items share the SpellCheckable rule; the items added below are registered
    // without it.
    commands.Add({items.ToolsSpellCheck, items.SpellCheckBtnItem, items.SpellCheckSmallBtn}, spellCheck,
                 commandrules::SpellCheckable);
    // The drop-down button opens its menu whatever the view holds.
    commands.Add({items.SpellCheckBigBtn}, spellCheck).HintFrom(items.ToolsSpellCheck);
    commands.Add({items.ToolsSpellCheckAll, items.SpellCheckAllBtnItem},
                 [this](QAction* item) { ToolsSpellCheckAllClick(item); });
    commands.Add({items.EditorPopupSpellCheck}, [this](QAction* item) { EditorPopupSpellCheckClick(item); });
    commands.Add({items.OptionsSpellChecker, items.SpellingOptions},
                 [this](QAction* item) { OptionsSpellCheckerClick(item); });
    commands.Add({items.OptionsLiveSpell}, [this](QAction* item) { OptionsLiveSpellClick(item); });
    // Kept so that SetLiveSpelling can tick the item too.
    liveSpellItem_ = items.OptionsLiveSpell;
    // The check mark shows the switch as it stands, whoever changed it.
    if (optionsMenu && liveSpellItem_)
        QObject::connect(optionsMenu, &QMenu::aboutToShow, optionsMenu, [item = liveSpellItem_] {
            item->setChecked(prg && prg->Interface->Flags3 & interfaceclass::kFlags3LiveSpelling);
        });
}

EditView* SpellingCommands::GetSpellCheckView(int flags)
{
    if (!(flags & kSpellCheckDocument))
        return nullptr;
    // The cast gives null both when nothing has the focus and when the focus is on another kind of
    // control; the current view is then taken.
    auto* focused = qobject_cast<EditView*>(host_.Window()->focusWidget());
    if (!focused)
        return host_.GetCurrentEditView();
    const EditDocument* document = focused->editDocument();
    // With the focus in a read-only view beside the current one, the check goes to the current
    // view. A read-only view that is itself current is still returned, so that SpellCheck can tell
    // the user why it refuses.
    if (focused == host_.GetCurrentEditView() || !document || !document->isReadOnly())
        return focused;
    return host_.GetCurrentEditView();
}

bool SpellingCommands::CanSpellCheck(EditView* view, int flags, int* reasons)
{
    int found = 0;
    const EditDocument* document = view ? view->editDocument() : nullptr;
    if (document) {
        if (document->isReadOnly())
            found |= SpellingCommands::kSpellRefusedReadOnly;
        if (IsDocumentBlank(document))
            found |= SpellingCommands::kSpellRefusedBlank;
    }
    // Without a document there is nothing to check, whatever the reasons say.
    bool answer = (flags & kSpellCheckThisView) && document && found == 0;
    // The answer for the view a check would take replaces the one above; without such a view the
    // earlier answer stands. The nested call passes only kSpellCheckThisView, so it goes no
    // deeper. The reasons still describe the view passed in, not the target.
    if (flags & kSpellCheckSpellView)
        if (EditView* target = GetSpellCheckView(kSpellCheckDocument))
            answer = CanSpellCheck(target, kSpellCheckThisView, nullptr);
    if (reasons)
        *reasons = found;
    return answer;
}

// For all documents, selects each tab of the strip and calls itself for that one document. For a
// single document it picks the view, tells the user if it must be refused, and otherwise runs the
// check.
int SpellingCommands::SpellCheck(QObject* sender, int flags)
{
    if (ShuttingDown())
        return kSpellCheckShuttingDown;
    if (!AddictSpellRun)
        return 0;
    if (flags & kSpellCheckAllDocuments) {
        QTabBar* tabs = host_.Documents().CurrentStrip();
        if (!tabs)
            return kSpellCheckNoTabStrip;
        // A strip without its binding is reported as an internal error before a tab is touched.
        if (!tabinfoclass::BindingOf(tabs))
            return ShowFunctionError(-1, u"OlmSpellCheckInForm", u"tabinfo is NULL");
        const int count = tabs->count();
        for (int index = 0; index < count; ++index) {
            host_.Documents().SelectTabWithIndex(tabs, index, nullptr, SpellTold::kSelectKeepWhenCurrent);
            const bool more = index + 1 < count;
            // Only the last document may show the end message: with 3 tabs the flags are 0x5, 0x5
            // and 0x1.
            SpellCheck(sender, kSpellCheckDocument | (more ? kSpellCheckNoEndMessage : 0));
            // The nested check shows a modal dialog, and the program may have begun to shut down
            // by the time it returns.
            if (ShuttingDown())
                return kSpellCheckShuttingDown;
            // Asked only while documents remain. Any answer but Yes goes on with the next
            // document, so cancelling one check need not end them all.
            if (more && AddictSpellRun->CheckCanceled() &&
                host_.ShowMessageBox(u"Cancel all remaining spell checks?", u"Markvane: Cancel Remaining Spell Checks?",
                                     nullptr, u"Cancel spell checks?", SpellTold::kYesNoQuestion) == platform::IDYES)
                break;
        }
    }
    // A call for all documents alone ends here, its work done by the nested calls. With
    // kSpellCheckDocument set as well, the view then chosen is checked once more.
    if (!(flags & kSpellCheckDocument))
        return 0;
    // The one run object is reused for each check, so a check still going on is stopped before
    // another begins.
    if (AddictSpellRun->Checking())
        AddictSpellRun->StopCheck(true);
    EditView* view = GetSpellCheckView(kSpellCheckDocument);
    int reasons = 0;
    if (!CanSpellCheck(view, kSpellCheckThisView, &reasons)) {
        const Refusal* refusal = &kRefusals[std::size(kRefusals) - 1];
        // A document both blank and read-only gives reasons 0x3; the first entry matches and the
        // user is told it is empty. With no view the reasons are 0, nothing matches and the
        // general text stands.
        for (const Refusal& candidate : kRefusals)
            if (reasons & candidate.reason) {
                refusal = &candidate;
                break;
            }
        host_.ShowMessageBox(nullptr, u"Markvane: Cannot Spell Check", nullptr, refusal->instruction,
                             SpellTold::kStopIcon);
        return 0;
    }
    SpellCheckRun& run = *AddictSpellRun;
    // Set again for each check, because the run keeps its values: the suppressed end message of
    // one document would otherwise carry over to the next.
    run.DialogShowModal = true;
    run.EndMessageWordCount = true;
    run.EndMessageMode =
        flags & kSpellCheckNoEndMessage ? SpellCheckRun::EndMessage::Never : SpellCheckRun::EndMessage::Always;
    const bool selected = flags & kSpellCheckSelectionOnly;
    host_.ShowStatusMessage(
        selected ? u"Beginning spell check for selected text only..." : u"Beginning smart spell check...", 0);
    // The view can be dereferenced because CanSpellCheck accepts only a view that has a document.
    run.CheckView(*view, selected ? SpellCheckRun::CheckType::Selected : SpellCheckRun::CheckType::Smart);
    return 0;
}

void SpellingCommands::ToolsSpellCheckClick(QObject* sender)
{
    if (prg && prg->Volatile && prg->Volatile->StartupFinished)
        SpellCheck(sender, kSpellCheckDocument);
}

void SpellingCommands::ToolsSpellCheckAllClick(QObject* sender)
{
    SpellCheck(sender, kSpellCheckAllDocuments);
}

void SpellingCommands::EditorPopupSpellCheckClick(QObject* sender)
{
    SpellCheck(sender, kSpellCheckDocument | kSpellCheckSelectionOnly);
}

void SpellingCommands::OptionsSpellCheckerClick(QObject*)
{
    if (ShuttingDown() || !AddictSpell)
        return;
    interfaceclass& settings = *prg->Interface;
    const bool live = settings.Flags3 & interfaceclass::kFlags3LiveSpelling;
    // The stored setting goes into the checker first, so the options start from the switch as the
    // program has it.
    AddictSpell->SetOptions(WithBit(AddictSpell->Options(), SpellChecker::kLiveSpelling, live));
    EngineSpellCheckCallback(nullptr, kSpellCheckOptions);
    // Everything is tested again because the program state or the checker may be gone after the
    // options call. For the same reason the line below goes through prg and not through the
    // earlier reference.
    if (!prg || !prg->Interface || !AddictSpell)
        return;
    const bool chosen = AddictSpell->Options() & SpellChecker::kLiveSpelling;
    prg->Interface->Flags3 = WithBit(prg->Interface->Flags3, interfaceclass::kFlags3LiveSpelling, chosen);
}

void SpellingCommands::OptionsLiveSpellClick(QObject*)
{
    if (ShuttingDown())
        return;
    interfaceclass& settings = *prg->Interface;
    // Only the stored setting changes here; the checker, the marks and the menu item are left to
    // the refresh that follows.
    settings.Flags3 ^= interfaceclass::kFlags3LiveSpelling;
    host_.RefreshUI(SpellTold::kRefreshLiveSpelling);
}

// Brings the checker, the marks and the menu item into line with the given state. Each may be
// missing, so it can be called before set-up is complete. The setting in Flags3 is not written
// here.
void SpellingCommands::SetLiveSpelling(bool on)
{
    if (AddictSpell)
        AddictSpell->SetOptions(WithBit(AddictSpell->Options(), SpellChecker::kLiveSpelling, on));
    if (AddictLiveSpelling)
        AddictLiveSpelling->SetEnabled(on);
    if (liveSpellItem_)
        liveSpellItem_->setChecked(on);
}

// Called through the run's completeCheck signal, connected in SetupSpellChecker. Saving comes
// first, then the marks are refreshed, and only if live spelling is on.
void SpellingCommands::AddictSpellCompleteCheck()
{
    if (!AddictSpell)
        return;
    AddictSpell->SaveConfiguration();
    AddictSpell->SaveCustomDictionaries();
    // Words added or ignored during the check lose their marks.
    if (AddictLiveSpelling && AddictLiveSpelling->IsEnabled())
        AddictLiveSpelling->Remark();
}

// SetupSpellChecker gives this to the run as its end-message hook; without a run the text is
// empty.
QString SpellingCommands::AddictSpellEndMessage() const
{
    return AddictSpellRun ? AddictSpellRun->DefaultEndMessage() : QString();
}
