// Idle processing: the deferred start-up on the first idle calls, the queued
// commands, the close after a quit request and the enabling of commands from
// the state of the editor view in use; and the window's timers.

#include "mainform/TZOVQEForm.h"

#include "editor/AccessControlW.h"
#include "editor/AddNewFileTabParmClass.h"
#include "editor/EngineBinding.h"
#include "editor/FocusHelpers.h"
#include "editor/fileinfoclass.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/StartupWindows.h"
#include "foundation/SettingsKeys.h"
#include "editor/StartupChecks.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/StringArrayStoreW.h"
#include "foundation/StringFunctions.h"
#include "mainform/IdleDriver.h"
#include "mainform/MainFormInventory.h"
#include "mainform/MenuBarCornerButton.h"
#include "mainform/ProgramState.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/KeyboardQuiet.h"

#include <QAction>
#include <QApplication>
#include <QFileIconProvider>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// The caption changes between "Dynamic Help" and a name followed by " (F1)"; the minimum keeps
// short captions from shrinking the button, while longer ones can still widen it.
constexpr int kDynamicHelpMinimumWidth = 175;
// Status texts of steps of start-up; each goes when its step is done.
constexpr char16_t kFinishingUpText[] = u"Finishing up...";
constexpr char16_t kLoadingConfigurationText[] = u"Loading configuration...";

void SetIdleHint(QAction* item, const QString& hint)
{
    // A null item is passed over, so callers need not check for one.
    if (!item)
        return;
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

StrStoreW QuotedName(const fileinfoclass& document)
{
    StrStoreW name;
    return document.GetQuotedName(name, fileinfoclass::kQuoteName);
}

// The results list follows the document's line count: true when it changed,
// and the document remembers the new count.
bool LineCountChanged(fileinfoclass& document)
{
    // A document without text counts as 0 lines.
    const int32_t lines = document.EditDocument ? document.EditDocument->lineCount() : 0;
    if (lines == document.ShownLineCount)
        return false;
    // Storing the count makes each change report once: with 120 remembered and 121 lines now, this
    // call answers true and the next one false.
    document.ShownLineCount = lines;
    return true;
}

// The long-line notice, with the document's name, the limit, the line and its length.
StrStoreW LongLineNotice(fileinfoclass* document, int32_t limit, int32_t line, int32_t length)
{
    const QString text =
        QStringLiteral("*** IMPORTANT! ***\n\nThe current document (%1) contains line lengths exceeding the maximum "
                       "line length to parse.\n\nThis may result in problems with syntax highlighting and spell "
                       "checking, especially with the lines that exceed the maximum parse length.\n\nThe current "
                       "setting is %2 characters and this document contains at least one line (line %3) that is %4 "
                       "characters.\n\nTo increase or change the maximum line length to parse, please see the "
                       "'Editor->Other Editor' options page in the Editor Options.\n\nNOTE: This limit exists to "
                       "increase editor performance.")
            .arg(QuotedName(*document).toQString())
            .arg(limit)
            .arg(line)
            .arg(length);
    return StrStoreW(text);
}

} // namespace

void TZOVQEForm::SetItemEnabled(QAction* item, bool enabled) { CommandTable::SetEnabled(item, enabled); }

bool TZOVQEForm::IsWired(const QAction* item) { return CommandTable::IsWired(item); }

void TZOVQEForm::RequestIdle()
{
    // Without a driver the request is dropped.
    if (idleDriver_)
        idleDriver_->Arm();
}

uint64_t TZOVQEForm::IdleCalls() const { return idleDriver_ ? idleDriver_->Calls() : 0; }

// The order matters: start-up comes first, then one scheduled step, the queued commands and a
// pending quit, and only then the work that needs an editor view. Each early return leaves the
// rest to a later idle call.
void TZOVQEForm::ApplicationEvents1Idle()
{
    if (ShuttingDown())
        return;
    volatileclass& state = *prg->Volatile;
    if (!state.StartupFinished) {
        if (state.StateFlags & volatileclass::StateFatalQuit) {
            // A fatal quit before start-up has finished still runs the queued commands, then
            // closes without going through FinishStartup.
            state.ProcessCommands();
            close();
            return;
        }
        // There is no return after this, so the first scheduled step can run in the same idle
        // call, after the documents have been reopened.
        FinishStartup();
    }
    // One step at most runs in an idle call, which lets the window handle events between the slow
    // parts of start-up.
    RunIdleStep(idleSchedule_.Advance());
    // The queue runs before the quit flag is tested, so a quit requested by a queued command is
    // acted on in this same call.
    state.ProcessCommands();
    if (state.StateFlags & volatileclass::StateQuitRequested) {
        CloseForQuit();
        return;
    }
    // Without an editor view the refreshes, the inserters and the long-line notice below are
    // skipped too.
    if (!UpdateCommandStates())
        return;
    RefreshUI(kRefreshWindowBounds);
    fileinfoclass* document = Documents().Current();
    // The page is tested before the count. While another page is in front the remembered count
    // stays old, so a change made meanwhile still refreshes the list once the messages page is
    // back.
    if (document && ResultsPageControl->currentWidget() == MessagesSheet && LineCountChanged(*document))
        Results().ResultsListRefreshClick();
    inserterclass::SetPathsAndUpdateAll(state.Inserters.get(), inserterclass::kShowOrHideToolbars);
    // An inserter's failure box lets events in, which may have closed the document.
    document = Documents().Current();
    interfaceclass& settings = *prg->Interface;
    // HasLongLines fills in these three. The tip flag is tested before it, so no document is
    // searched for long lines while the notice is turned off.
    bool computed = false;
    int32_t line = 0;
    int32_t length = 0;
    // The line and its length are known when the answer was worked out now,
    // which it is the first time the document is asked.
    if (document && (settings.TipFlags & interfaceclass::kTipFlagsLongLineNotice) &&
        document->HasLongLines(computed, length, line) && computed) {
        const StrStoreW notice = LongLineNotice(document, settings.EditorMaxLineLengthToParse, line, length);
        ShowTipOnce(nullptr, notice.getString(), &settings.TipFlags, 0, interfaceclass::kTipFlagsLongLineNotice);
    }
    // Parked web objects are freed now and then, not on every call.
    if (QRandomGenerator::global()->bounded(100) == 0) {
        // bounded(100) gives 0 to 99, so this happens on about one idle call in a hundred.
        updates_.FreeQuickCheckClient();
        state.ClearWebInfoLists();
    }
}

void TZOVQEForm::RunIdleStep(IdleStep step)
{
    switch (step) {
    case IdleStep::LoadConfiguration: LoadConfigurationStep(); break;
    case IdleStep::LoadSystemImageList: LoadSystemImageList(); break;
    case IdleStep::QuickUpdateCheck: updates_.QuickUpdateCheck(); break;
    case IdleStep::UpdateCheckPrompt: updates_.QueueUpdateCheckPrompt(); break;
    case IdleStep::None: break;
    }
}

// Gathers the state of the view and of the documents into one CommandState and applies it to the
// command table in one go. Without a view it answers false and leaves the commands enabled as they
// were.
bool TZOVQEForm::UpdateCommandStates()
{
    // This is the window's own focus widget, which Qt remembers while another window is active, so
    // switching away does not by itself change which editor the commands refer to.
    auto* focused = qobject_cast<EditView*>(focusWidget());
    EditView* view = focused ? focused : CurrentEditView;
    if (!view)
        return false;
    fileinfoclass* document = Documents().Current();
    EditDocument* text = view->editDocument();
    CommandState state;
    state.editorFocused = focused != nullptr;
    state.currentView = view == CurrentEditView;
    state.selection = view->hasSelection();
    state.filled = !IsDocumentBlank(text);
    // A view without a document is not writable.
    state.writable = text && !text->isReadOnly();
    // This looks at the current document, whereas "filled" looks at the text of the view in use;
    // the two can differ when the focused view is not the current one.
    state.documentFilled = document && !IsDocumentBlank(document->EditDocument.get());
    state.clipboardText = clipboardHasText_;
    state.spellCheckable = spelling_.CanSpellCheck(nullptr, SpellingCommands::kSpellCheckSpellView, nullptr);
    state.canUndo = view->canUndo();
    state.canRedo = view->canRedo();
    state.olderVersion = document && document->PreviousVersion;
    state.newerVersion = document && document->NextVersion;
    if (!state.currentView) {
        // The check gets a copy of the pointer, since a read-only view may give way to the current
        // one there. kWritableKeepFocus keeps the focus where it is and a refusal silent, as this
        // runs on idle calls.
        EditView* checked = view;
        state.historyWritable = CheckWritableView(checked, kWritableKeepFocus);
    }
    state.anyModified = !AllDocumentsUnmodified(prg->Volatile->Documents.get());
    state.document = document;
    commands_.Apply(state);
    return true;
}

void TZOVQEForm::FinishStartup()
{
    volatileclass& state = *prg->Volatile;
    // Set before the steps below, so that an idle call arriving while they run does not begin
    // start-up a second time.
    state.StartupFinished = 1;
    ShowDragDropWindow();
    SetStatusText(kFinishingUpText, 0);
    if (!state.DynamicHelpItem)
        AddDynamicHelpItem();
    // Reopening comes before the tab controls, status bar and caption are updated, so that these
    // show the reopened documents.
    if (prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40ReopenLastFiles)
        Documents().ReopenLastDocuments();
    Documents().UpdateTabControls();
    SetStartupHints();
    // This needs the item added above: without it the update of the button's visibility returns at
    // once.
    help_.EnableDynamicHelp();
    SafeSetFocus(LMDEdit1);
    if (fileinfoclass* document = Documents().Current()) {
        const EditDocument* text = document->EditDocument.get();
        // A document without text is shown as unmodified and not read-only.
        UpdateStatusBar(kBarFromState | kBarInsertMode | kBarPosition, !text || !text->isModified(),
                        text && text->isReadOnly());
    }
    UpdateCaption(nullptr, nullptr);
    // The timer's tick stores the list of open files, so it is started after the reopening, when
    // that list is complete.
    FiveMinuteTimer->start();
    DestroySplashForm();
    EndStatusText(kFinishingUpText);
    // Emitted last, so that receivers find the documents, hints and focus in place.
    emit startupFinished();
}

void TZOVQEForm::AddDynamicHelpItem()
{
    // A menu bar shows only the icon of an item that has one, so the item
    // stands at the bar's end as a button with its image and caption.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    EditorMainMenuBar->addAction(separator);
    auto* item = new QAction(QStringLiteral("Dynamic Help"), this);
    item->setObjectName(QStringLiteral("DynamicHelpItem"));
    item->setIcon(HelpContents->icon());
    item->setShortcut(QKeySequence(Qt::Key_F1));
    SetIdleHint(item, QStringLiteral("Go to online help page."));
    commands_.Add({item}, [this] { help_.DynamicHelpClick(); });
    // Qt serves an action's shortcut through the widgets it was added to. Adding it to the window
    // keeps F1 working while the button is hidden.
    addAction(item);
    auto* button = new MenuBarCornerButton(EditorMainMenuBar);
    button->setObjectName(QStringLiteral("DynamicHelpButton"));
    // The button takes its text, icon and hints from the item and follows later changes, so
    // UpdateDynamicHelpCaption only has to set the item's text.
    button->setDefaultAction(item);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(kDynamicHelpMinimumWidth);
    EditorMainMenuBar->setCornerWidget(button, Qt::TopRightCorner);
    button->show();
    EditorMainMenuBar->adjustSize();
    // Stored before the two updates below, because both return without effect while this pointer
    // is null. The first of them hides the button again when the option is off.
    prg->Volatile->DynamicHelpItem = item;
    help_.UpdateDynamicHelpVisibility();
    help_.UpdateDynamicHelpCaption();
}

void TZOVQEForm::SetStartupHints()
{
    for (const inventory::Entry& entry : inventory::MainFormEntries())
        if (entry.startupHint && entry.item)
            SetIdleHint(this->*entry.item, QString::fromUtf16(entry.startupHint));
    // The copying follows the loop because it needs the hints to be set already.
    commands_.CopyHints();
}

void TZOVQEForm::LoadConfigurationStep()
{
    volatileclass& state = *prg->Volatile;
    // A negative handle means that no configuration is loaded yet; with one present only the
    // network settings are read again.
    if (state.ConfigHandle < 0) {
        ShowStatusMessage(kLoadingConfigurationText, 0);
        state.LoadDLLConfig();
        EndStatusText(kLoadingConfigurationText);
    }
    LoadNetworkConfig(&state.ProxySettings, kUpdateCheckUserAgent);
    // The update check is given a pointer to the settings held in the volatile state, so later
    // changes there reach it and the state must outlive its use.
    prg->UpdateCheck->NetworkSettings = &state.ProxySettings;
    RefreshUI(kRefreshValidateMenu);
    // FinishStartup reopened the documents before this step ran, so validation on opening is made
    // up for here, if both options are on, and without a results dialog.
    if ((prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40ReopenLastFiles) &&
        (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45ValidateWhenOpened)) {
        ShowStatusMessage(u"Validating documents...", kStatusGreen);
        ValidateAll(nullptr, kValidateAllNoDialog);
    }
}

void TZOVQEForm::LoadSystemImageList()
{
    // Created on the first call and kept afterwards.
    if (!SystemImageList)
        SystemImageList = std::make_unique<QFileIconProvider>();
}

void TZOVQEForm::Timer1Timer()
{
    // The same test as in the idle handler, so a requested quit goes through even when no idle
    // call comes. The shutdown test keeps it from closing twice.
    if (!ShuttingDown() && (prg->Volatile->StateFlags & volatileclass::StateQuitRequested))
        CloseForQuit();
}

void TZOVQEForm::FiveMinuteTimerTimer()
{
    if (ShuttingDown())
        return;
    Documents().Recent().SaveRecentLists();
    // The flag leaves the settings store open after this write; CloseAll below then closes it once
    // for both saves.
    Documents().SaveLastOpenFiles(kLastOpenFilesKeepStoreOpen);
    prg->Registry->CloseAll();
}

void TZOVQEForm::GettingStartedPromptTimer(QTimer* sender)
{
    if (ShuttingDown() || !sender)
        return;
    // While the focus is elsewhere the question is put off by 20 seconds at a time, so that it
    // does not come up over another window.
    if (!FocusIsInside(this)) {
        sender->setInterval(20000);
        sender->start();
        return;
    }
    // Not asked for, the question waits for a pause in the typing.
    if (const int wait = KeyboardQuiet::MsUntilQuiet(); wait > 0) {
        // The timer is set to just the time still missing: with 800 ms to go it fires in 800 ms
        // and all the tests are made again, so further typing delays the question further.
        sender->setInterval(wait);
        sender->start();
        return;
    }
    // Asked once: the timer stops before the question, whose own event loop keeps timers running.
    sender->stop();
    OlmTDInfo info;
    info.SetFooterInfo(u"The 'Getting Started' documentation page can be viewed at any time from the "
                       u"'Help->Getting Started' menu option. This question is asked only once.",
                       0);
    // Constructed before the box and alive until the method returns, so it covers the whole time
    // the question is open. It needs a name, as an unnamed temporary would be gone before the box
    // appears.
    const KeyboardQuiet::UnaskedQuestion keysTypedForTheText;
    const int answer = MessageBoxTD(this, u"", u"Markvane: View Getting Started Page?",
                                    platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND,
                                    u"Would you like to view the 'Getting Started' documentation page (recommended)?",
                                    &info);
    // The engine's function can be absent, in which case a Yes opens nothing.
    if (answer == platform::IDYES && EngineFunctions.ZOVDisplayHelpW)
        EngineFunctions.ZOVDisplayHelpW(this, zovengine::kOpenHelpTopic, u"getting_started.htm", 0);
}
