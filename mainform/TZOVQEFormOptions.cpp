// The Options menu and the Drag and Drop menu: the engine's switches and its
// validation log, syntax highlighting, the editor options dialog, and the
// option bits of files dropped on the drag-and-drop window. Engine switches
// act on the engine configuration of the run-time state, which the engine
// stores itself at exit; the option bits are saved with the other settings.

#include "mainform/TZOVQEForm.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/EngineBinding.h"
#include "editor/MessageDialogs.h"
#include "editor/StartupWindows.h"
#include "editor/SettingsRegistry.h"
#include "editor/ValidationRuns.h"
#include "editor/WebHelp.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "gui/WindowControl.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"
#include "platform/SystemMessageBox.h"

#include <QFile>
#include <QMenu>

namespace {

using F = TZOVQEForm;

// The switches of the engine submenu: the engine flag each one sets.
struct EngineSwitch {
    // A pointer to member, so the one static table serves whichever form is passed: each loop
    // resolves it with this->*item.
    QAction* TZOVQEForm::*item;
    int id;
    // The bits within the flag word named by id; both are handed to the engine together, for
    // reading and for writing.
    unsigned mask;
};

// WireOptionsCommands, OptionsValidatorEngineOptionsPopup and OptionsEngineSwitchClick all loop
// over this table, so a new switch needs its action in the form and one row here, with no handler
// of its own.
const EngineSwitch kEngineSwitches[] = {
    {&F::OptionsEnableAccessibilityChecking, zovengine::kAccessibilityChecks, zovengine::kAccessibilityChecksOn},
    {&F::OptionsEnableCSSChecking, zovengine::kCssChecks, zovengine::kCssChecksOn},
    {&F::OptionsEnableHTMLTidy, zovengine::kTidyMessages, zovengine::kTidyMessagesOn},
    {&F::OptionsEnableNsgmls, zovengine::kMarkupValidation, zovengine::kMarkupValidationOn},
    {&F::OptionsEnablePHP, zovengine::kPhpChecks, zovengine::kPhpChecksOn},
    {&F::OptionsEnableJavaScript, zovengine::kJavaScriptLint, zovengine::kJavaScriptLintOn},
    {&F::OptionsEnableJSLint, zovengine::kJsLint, zovengine::kJsLintOn},
};

constexpr const char16_t kLoggingNotice[] =
    u"To enable or disable logging, go to the 'Logging' page in the Validator Engine Options. If logging has never "
    u"been enabled, then the log file will not contain any logging information.\n\n"
    u"Logging can be used to keep a record of validation activity in a text-based log file. The log file can include "
    u"the number of errors and warnings generated for each document validated as well as the time and date of each "
    u"validation (and more).";

// Callers add the buttons with |, MB_YESNO for the delete question and MB_OKCANCEL for the closing
// one.
constexpr uint32_t kOptionsQuestionStyle = platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;


// With a mask of several bits, one of them being set is enough: Has(0x4, 0x6) is true.
bool Has(uint32_t word, uint32_t bit) { return (word & bit) != 0; }

// Changes only the mark shown in the menu. QAction::setChecked emits toggled but not triggered, so
// refreshing a check is not the same as the user choosing the item.
void Check(QAction* item, bool on)
{
    if (item)
        item->setChecked(on);
}

// The engine's answer for a configuration flag; the calls are not checked, an unbound export reads as off.
int ConfigurationFlag(int id, unsigned mask)
{
    // The handle is fetched anew for every call and not kept, so a read or write goes to the
    // configuration in use at that moment.
    const int configuration = GetEngineConfigHandle();
    return EngineFunctions.ZOVGetFlag ? EngineFunctions.ZOVGetFlag(configuration, id, mask) : 0;
}

// Without the engine's setter this does nothing and reports nothing. The caller gets no result, so
// a menu that must show the true state has to read it back through ConfigurationFlag.
void SetConfigurationFlag(int id, unsigned mask, int on)
{
    const int configuration = GetEngineConfigHandle();
    if (EngineFunctions.ZOVSetFlag)
        EngineFunctions.ZOVSetFlag(configuration, id, mask, on);
}

} // namespace

// Connects menus and commands once their actions exist, since the pointers are read here and not
// at click time. The menus refresh their checks on aboutToShow, which Qt emits just before a menu
// appears, so settings changed elsewhere show correctly the next time it opens.
void TZOVQEForm::WireOptionsCommands()
{
    connect(Options, &QMenu::aboutToShow, this, &TZOVQEForm::OptionsPopup);
    commands_.Add({OptionsSyntaxHighlighting}, [this] { OptionsSyntaxHighlightingClick(); });
    commands_.Add({OptionsEditorOptions}, [this] { OptionsEditorOptionsClick(); });
    connect(OptionsValidatorEngineOptions, &QMenu::aboutToShow, this,
            &TZOVQEForm::OptionsValidatorEngineOptionsPopup);
    commands_.Add({OptionsValidatorEngineOptionsItem}, [this] { OptionsValidatorEngineOptionsClick(); });
    // All the switches share one handler. The lambda passes on the clicked action, and
    // OptionsEngineSwitchClick finds the matching row by comparing pointers, so the loop variable
    // need not be captured.
    for (const EngineSwitch& entry : kEngineSwitches)
        commands_.Add({this->*entry.item},
                      [this](QAction* item, bool checked) { OptionsEngineSwitchClick(item, checked); });
    connect(OptionsLogging, &QMenu::aboutToShow, this, &TZOVQEForm::OptionsLoggingPopup);
    commands_.Add({OptionsLoggingEnable}, [this] { OptionsLoggingEnableClick(); });
    commands_.Add({OptionsLoggingView}, [this] { OptionsLoggingViewClick(); });
    commands_.Add({OptionsLoggingDelete}, [this] { OptionsLoggingDeleteClick(); });

    connect(DragAndDropMenu, &QMenu::aboutToShow, this, &TZOVQEForm::DragAndDropMenuPopup);
    commands_.Add({DragDropViewDragDropWindow}, [this] { DragDropViewDragDropWindowClick(); });
    commands_.Add({DragDropUseTool}, [this] { DragDropUseToolClick(); });
    commands_.Add({DragDropUseValidator}, [this] { DragDropUseValidatorClick(); });
    commands_.Add({RevalidateLastDocument1}, [this] { RevalidateLastDocument1Click(); });
    commands_.Add({DragDropOptions}, [this] { DragDropOptionsClick(); });
}

// --- Options menu ---------------------------------------------------------------------------------

void TZOVQEForm::OptionsPopup()
{
    // The settings behind prg are read only after this test; the handlers below follow the same
    // order.
    if (ShuttingDown())
        return;
    const interfaceclass& settings = *prg->Interface;
    // The checks come from three places: the interface settings, the editor configuration and, for
    // offline mode, the engine itself. None is cached in the form, so each opening of the menu
    // reads them again.
    Check(OptionsLiveSpell, Has(settings.Flags3, interfaceclass::kFlags3LiveSpelling));
    Check(OptionsOfflineMode, ConfigurationFlag(zovengine::kOfflineMode, zovengine::kOfflineModeOn) != 0);
    Check(OptionsSyntaxHighlighting, Has(prg->Config->EditorFlags40, prgconfigclass::kEditorFlags40SyntaxHighlighting));
    Check(OptionsWordWrap, Has(settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40WordWrap));
    Check(OptionsWrapAtMargin, Has(settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40WrapAtRightMargin));
}

void TZOVQEForm::OptionsSyntaxHighlightingClick()
{
    if (ShuttingDown() || !StartupFinished())
        return;
    // The stored bit is flipped, whatever check the menu item shows, so the setting decides the
    // new state. It has to change before the two calls below, which bring the toolbar and the open
    // documents in line with it.
    prg->Config->EditorFlags40 ^= prgconfigclass::kEditorFlags40SyntaxHighlighting;
    UpdateToolbarChecks();
    UpdateAllDocuments(prg->Volatile->Documents.get(), kUpdateSchemes);
}

void TZOVQEForm::OptionsEditorOptionsClick() { EditorOptions(0); }

// Returns 1 when the dialog was accepted and the settings were applied, and 0 when it was
// cancelled or the program is starting up or shutting down.
int TZOVQEForm::EditorOptions(int flags)
{
    if (ShuttingDown() || !StartupFinished())
        return 0;
    // Shutdown is tested a second time because the program may start to close while the dialog is
    // open. The || evaluates the dialog first, so this test sees the state after it has returned.
    if (RunEditorOptionsDialog(this, flags) != kEditorOptionsAccepted || ShuttingDown())
        return 0;
    WindowControl busy(WindowControl::kScreenCursor, this);
    busy.setScreenCursor(platform::crHourGlass);
    SaveSettingsToRegistry();
    UpdateAllDocuments(prg->Volatile->Documents.get(), kUpdateSchemes);
    // Every document has just been told to update its scheme, so kApplyKeepScheme spares the
    // current one a second assignment. kApplyRefreshAll makes the call end with
    // RefreshUI(kRefreshAll). Its result is ignored: a minimized window makes it stop early, yet
    // the accepted options still count as applied.
    ApplyInterfaceSettings(kApplyRefreshAll | kApplyKeepScheme);
    results_.ResultsListRefreshClick();
    return 1;
}

// --- Validator Engine Options submenu ---------------------------------------------------------------

void TZOVQEForm::OptionsValidatorEngineOptionsPopup()
{
    // Kept as the switches were made: they only switch checks on, so they open unchecked.
    for (const EngineSwitch& entry : kEngineSwitches)
        Check(this->*entry.item, false);
}

void TZOVQEForm::OptionsValidatorEngineOptionsClick()
{
    if (ShuttingDown() || !StartupFinished())
        return;
    OpenValidatorOptions(this, 0);
}

void TZOVQEForm::OptionsEngineSwitchClick(QAction* item, bool checked)
{
    if (ShuttingDown())
        return;
    // An action that is not in the table matches no row and changes nothing.
    for (const EngineSwitch& entry : kEngineSwitches)
        if (this->*entry.item == item)
            SetConfigurationFlag(entry.id, entry.mask, checked ? 1 : 0);
}

// --- Logging submenu ----------------------------------------------------------------------------------

void TZOVQEForm::OptionsLoggingPopup()
{
    if (ShuttingDown())
        return;
    Check(OptionsLoggingEnable, ConfigurationFlag(zovengine::kLogging, zovengine::kLoggingOn) != 0);
}

// Toggles by asking the engine for its present state, not by trusting the item's check, which was
// last refreshed when the submenu opened.
void TZOVQEForm::OptionsLoggingEnableClick()
{
    if (ShuttingDown())
        return;
    // The engine only promises a non-zero answer for a set flag, so any non-zero one means "on".
    const bool on = ConfigurationFlag(zovengine::kLogging, zovengine::kLoggingOn) != 0;
    SetConfigurationFlag(zovengine::kLogging, zovengine::kLoggingOn, on ? 0 : 1);
    UpdateToolbarChecks();
}

// An unbound export and a null answer both become an empty path, so callers can pass getString()
// on without testing for either case.
StrStoreW TZOVQEForm::ValidationLogPath()
{
    const int configuration = GetEngineConfigHandle();
    const char16_t* path =
        EngineFunctions.ZOVGetStringW ? EngineFunctions.ZOVGetStringW(configuration, zovengine::kLogFilePath) : nullptr;
    return StrStoreW(path ? path : u"");
}

void TZOVQEForm::OptionsLoggingViewClick()
{
    if (ShuttingDown() || !StartupFinished())
        return;
    // The notice has its own bit in TipFlags. It comes before the file test, so the user reads how
    // logging is enabled even when there is no log to open.
    ShowTipOnce(nullptr, kLoggingNotice, &prg->Interface->TipFlags, 0, interfaceclass::kTipFlagsLoggingNotice);
    const StrStoreW path = ValidationLogPath();
    if (!CheckLogFileExists(this, path.getString()))
        return;
    // Only the path is given, which leaves the flags and the code page at the class's defaults,
    // unlike an opening from the recent files list.
    AddNewFileTabParmClass parameters(path.getString());
    Documents().AddNewFileTab(&parameters);
}

// Works in a fixed order: find the file, ask, close its tab if it has one, then delete. Each step
// that fails or is refused returns before the file is touched.
void TZOVQEForm::OptionsLoggingDeleteClick()
{
    if (ShuttingDown())
        return;
    const StrStoreW path = ValidationLogPath();
    if (!CheckLogFileExists(this, path.getString()))
        return;
    if (MessageBoxTD(this, u"Are you sure you want to delete the log file?", u"Markvane: Delete Log File?",
                     platform::MB_YESNO | kOptionsQuestionStyle, u"Delete log file?", nullptr) != platform::IDYES)
        return;
    // FindOpenFile fills this in with the tab bar that holds the document; CloseFileTab needs it
    // as well as the document.
    QTabBar* tabs = nullptr;
    if (fileinfoclass* open = Documents().FindOpenFile(path, &tabs)) {
        // Asked only when the log is open, so deleting a closed log takes one question and
        // deleting an open one takes two.
        if (MessageBoxTD(this,
                         u"The log file is currently open in the editor. Deleting the log file will close it.",
                         u"Markvane: Log File Will Close", platform::MB_OKCANCEL | kOptionsQuestionStyle,
                         u"The log file will close when deleted.", nullptr) != platform::IDOK)
            return;
        // A tab that does not close keeps the file.
        if (Documents().CloseFileTab(tabs, open, kCloseOfferCancel | kCloseWithoutAsking) != kCloseDone || Documents().FindOpenFile(path, nullptr))
            return;
    }
    // QFile::remove returns false on failure, and only then is a message shown; a successful
    // deletion ends silently.
    if (!QFile::remove(QString::fromUtf16(path.getString())))
        ShowMessageBox(u"An error occurred while attempting to delete the log file. The log file could not be deleted.",
                       u"Markvane: Error Deleting Log File", nullptr, u"Can't delete log file.", kStopIcon);
}

// --- Drag and Drop menu -----------------------------------------------------------------------------

void TZOVQEForm::DragAndDropMenuPopup()
{
    if (ShuttingDown())
        return;
    const uint32_t options = prg->Config->EditorFlags40;
    // The two choices for dropped files live in the editor configuration, while the visibility of
    // the window is an interface setting. Both words are called Flags40, but their bits must not
    // be mixed.
    Check(DragDropUseValidator, Has(options, prgconfigclass::kEditorFlags40ValidateDroppedFiles));
    Check(DragDropUseTool, Has(options, prgconfigclass::kEditorFlags40ToolOnDroppedFiles));
    Check(DragDropViewDragDropWindow,
          Has(prg->Interface->InterfaceFlags40, interfaceclass::kInterfaceFlags40DragDropWindowVisible));
}

void TZOVQEForm::DragDropViewDragDropWindowClick()
{
    if (ShuttingDown())
        return;
    // The bit must change first: ShowDragDropWindow takes no argument and reads it to decide
    // between showing and hiding.
    prg->Interface->InterfaceFlags40 ^= interfaceclass::kInterfaceFlags40DragDropWindowVisible;
    ShowDragDropWindow();
}

void TZOVQEForm::HideDragDropWindowClick()
{
    if (ShuttingDown())
        return;
    // Clears the bit where the menu command flips it, so a repeated call leaves the window hidden
    // instead of bringing it back.
    prg->Interface->InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40DragDropWindowVisible;
    ShowDragDropWindow();
}

void TZOVQEForm::DragDropUseToolClick()
{
    if (ShuttingDown())
        return;
    // Only this bit is flipped. Using the tool and validating are independent, so both can be on,
    // or neither.
    prg->Config->EditorFlags40 ^= prgconfigclass::kEditorFlags40ToolOnDroppedFiles;
    UpdateToolbarChecks();
}

void TZOVQEForm::DragDropUseValidatorClick()
{
    if (ShuttingDown())
        return;
    prg->Config->EditorFlags40 ^= prgconfigclass::kEditorFlags40ValidateDroppedFiles;
    UpdateToolbarChecks();
}

void TZOVQEForm::RevalidateLastDocument1Click()
{
    if (ShuttingDown() || !StartupFinished())
        return;
    RevalidatePreviousDocument();
}

void TZOVQEForm::DragDropOptionsClick()
{
    if (ShuttingDown() || !StartupFinished())
        return;
    ShowDragDropToolForm(nullptr, nullptr, 0);
}

// Stores the position only while the window counts as visible. When it is hidden,
// ShowDragDropWindow has already stored the position, and when it was never created there is none
// to read.
void TZOVQEForm::StoreDragDropWindowPosition()
{
    interfaceclass& settings = *prg->Interface;
    if (DragDropForm && Has(settings.InterfaceFlags40, interfaceclass::kInterfaceFlags40DragDropWindowVisible)) {
        settings.DragDropWindowTop = DragDropForm->y();
        settings.DragDropWindowLeft = DragDropForm->x();
    }
}
