// volatileclass: the pending-command queue. Work that must not run where it
// is asked for (during start-up, inside an event handler, for a second start)
// is queued as a command, its arguments as they were given, and run later, in
// order, by the idle handler.

#include "editor/volatileclass.h"

#include "editor/AddNewFileTabParmClass.h"

#include "editor/EngineBinding.h"
#include "editor/FolderPaths.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ShellIntegration.h"
#include "editor/SourceViewer.h"
#include "editor/StartupWindows.h"
#include "editor/WebHelp.h"
#include "editor/WindowPlacement.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "foundation/PathProcessorW.h"
#include "foundation/StringFunctions.h"
#include "platform/CharClass.h"
#include "platform/PathStyle.h"
#include "platform/SystemMessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace {

// takeFirstToken: quoted tokens, quotes stripped, the token taken off the text.
constexpr unsigned kTakeToken = StrStoreW::kTakeTokenOff | StrStoreW::kQuotedTokenParts | StrStoreW::kStripTokenQuotes;
// The new-tab flag of names that come from a command line (a web address is downloaded).
constexpr uint32_t kOpenedFromCommandLine = AddNewFileTabParmClass::kMayDownload;
constexpr char16_t kOpenWord[] = u"-o";
constexpr char16_t kValidateWord[] = u"-v";

constexpr char16_t kFullScreenTip[] =
    u"The editor is starting in full screen mode. Because of this, the window title bar, status bar, and other "
    u"components may not be visible. To toggle full screen mode, select 'View->Full Screen' or press F11.";
constexpr char16_t kBrowserModesTip[] =
    u"It is important to know that the integrated web browser operates in one of two modes, browse or preview. In "
    u"browse mode, you can browse the web and validate the HTML source of the pages (useful for checking ASP and PHP "
    u"pages).\n\nIn preview mode, you can preview how the currently selected document (the one being edited) will "
    u"look. You can toggle the mode from the options button on the browser toolbar. See help for more information.";
constexpr char16_t kBrowserDockTip[] =
    u"The integrated web browser can be docked and undocked. Consider undocking it and making it larger for a bigger "
    u"browser window.\n\nOn a multi-monitor system, it can be undocked and moved to another monitor.";
constexpr char16_t kPhpSyntaxTip[] =
    u"PHP syntax checking messages can be included in the validator messages with an optional free download.\n\nSee "
    u"the 'PHP' tab in the 'Validator Engine Options' or the documentation for more information.";

bool IsWord(const StrStoreW& token, const char16_t* word)
{
    return platform::CompareNoCase(token.getString(), word) == 0;
}

bool IsWord(const QString& argument, const char16_t* word)
{
    return platform::CompareNoCase(reinterpret_cast<const char16_t*>(argument.utf16()), word) == 0;
}

// "-b" and "-b0" to "-b9": batch switches that the program entry leaves in the
// line; they name no file.
bool IsBatchSwitch(const QString& argument)
{
    const qsizetype length = argument.size();
    if (length < 2 || length > 3 || argument[0] != u'-' || (argument[1] != u'b' && argument[1] != u'B'))
        return false;
    return length == 2 || (argument[2] >= u'0' && argument[2] <= u'9');
}

bool NeedsQuotes(const QString& argument)
{
    return argument.isEmpty() ||
           std::any_of(argument.begin(), argument.end(), [](QChar c) { return platform::IsSpace(c.unicode()); });
}

QStringList ArgumentsOf(const StrStoreW& text)
{
    QStringList arguments;
    for (const StrStoreW& token : TokensOf(text, kTakeToken))
        arguments << token.toQString();
    return arguments;
}

bool IsAbsolutePath(const StrStoreW& path)
{
    return path.getLength() > 0 && (path.getString()[0] == platform::PathSeparator()
                                    || IsDrivePath(path.getString(), kDriveLetter));
}


void ToFront()
{
    QWidget* window = MainFormWindow();
    if (!window)
        return;
    BringFormToFront(window, kFrontUsualSteps);
    // A desktop that refuses to hand the focus over (Wayland's rule) still
    // shows the user which window wants attention.
    QApplication::alert(window);
}

void ForegroundBack(const QPointer<QWidget>& foreground)
{
    if (foreground)
        foreground->activateWindow();
}

// The window that owns the messages of command words: the main window, when there is one.

uint32_t* TipFlags()
{
    return prg && prg->Interface ? &prg->Interface->TipFlags : nullptr;
}

void ShowBrowserTip()
{
    uint32_t* tips = TipFlags();
    if (!tips)
        return;
    // A fresh seed, so the two tips take turns between runs.
    QRandomGenerator random(QRandomGenerator::system()->generate());
    if ((*tips & interfaceclass::kTipFlagsBrowserModesNotice) && random.bounded(2) == 0)
        ShowTipOnce(nullptr, kBrowserModesTip, tips, 0, interfaceclass::kTipFlagsBrowserModesNotice);
    else
        ShowTipOnce(nullptr, kBrowserDockTip, tips, 0, interfaceclass::kTipFlagsBrowserDockingNotice);
}

void AskToCheckForUpdates(volatileclass& state)
{
    OlmTDInfo info;
    info.SetFooterInfo(u"If you don't want to be asked this again, then you can disable the option to periodically ask "
                       u"to check for a new version. This option is in the 'Startup' page at 'Options->Editor "
                       u"Options'.",
                       0);
    const int answer = MessageBoxTD(
        MainFormWindow(),
        u"We recommend that you check for an update to Markvane Zaru v11.02. An Internet connection is required.\n\n"
        u"Do you want to check for an update (or new version) now? (Recommended)",
        u"Markvane: Check For Updates?", platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND,
        u"Check for updates?", &info);
    if (answer == platform::IDYES) {
        if (MainFormServices* form = MainForm())
            form->CheckForUpdates(MainFormServices::kUpdateCheckPromptAnswered
                                  | MainFormServices::kUpdateCheckNoSecureNotice);
    } else if (EngineFunctions.ZOVSetInteger3) {
        EngineFunctions.ZOVSetInteger3(zovengine::kUpdateCheckDone, zovengine::kUpdateCheckDoneToday);
    }
    state.StateFlags &= ~volatileclass::StateUpdateCheckDue;
}

// What a command word's action works on.
struct CommandRun {
    volatileclass& state;
    QPointer<QWidget> foreground;   // the window in front when the queue was taken up
    bool stop = false;              // the rest of the queue waits for the next call
};

// A main-window operation, when there is a main window.
template <class Operation>
void OnMainForm(Operation operation)
{
    if (MainFormServices* form = MainForm())
        operation(*form);
}

// The command words in the order of comparison; every word must match whole,
// except "-Quit", which matches any token that begins with it.
struct CommandWord {
    const char16_t* word;
    void (*action)(CommandRun& run);
    bool prefixOnly = false;
};

const CommandWord kCommandWords[] = {
    {u"-LinkCheckMessage", [](CommandRun&) {}},
    {u"-1",
     [](CommandRun& run) {
         ToFront();
         OpenValidatorOptions(nullptr, 1);
         ForegroundBack(run.foreground);
     }},
    {u"-2",
     [](CommandRun& run) {
         ToFront();
         OnMainForm([](MainFormServices& form) { form.OptionsHTMLConfigurationEditorClick(); });
         ForegroundBack(run.foreground);
     }},
    {u"-4",
     [](CommandRun& run) {
         ToFront();
         OnMainForm([](MainFormServices& form) { form.OptionsEditorOptionsClick(); });
         ForegroundBack(run.foreground);
     }},
    // Failures are reported, but not the success the user has just asked for.
    {u"-6", [](CommandRun&) { AddFileAssociations(MainFormWindow(), true, false); }},
    {u"-BringToFront", [](CommandRun&) { ToFront(); }},
    {u"-x",
     [](CommandRun&) {
         RemoveFileAssociations(MainFormWindow(), false);
         RestoreSourceViewer(MainFormWindow(), kRestoreQuietly);
     }},
    {u"-Quit",
     [](CommandRun& run) {
         run.state.StateFlags |= volatileclass::StateQuitRequested | volatileclass::StateQuietStart;
         run.stop = true;
     },
     true},
    {u"-IFACETIPFLAGFULLSCREEN",
     [](CommandRun&) {
         if (uint32_t* tips = TipFlags())
             ShowTipOnce(nullptr, kFullScreenTip, tips, 0, interfaceclass::kTipFlagsFullScreenNotice);
     }},
    {u"-IFACETIPFLAGINTEGRATEDBROWSER", [](CommandRun&) { ShowBrowserTip(); }},
    {u"-IFACETIPFLAGPHPSYNTAXCHECK",
     [](CommandRun&) {
         if (uint32_t* tips = TipFlags(); tips && (*tips & interfaceclass::kTipFlagsPhpSyntaxNotice))
             ShowTipOnce(nullptr, kPhpSyntaxTip, tips, 0, interfaceclass::kTipFlagsPhpSyntaxNotice);
     }},
    {u"-PAUSE", [](CommandRun& run) { run.stop = true; }},
    {u"-ShowStartupTips", [](CommandRun&) { ShowStartupTips(0); }},
    {u"-CheckForUpdates", [](CommandRun& run) { AskToCheckForUpdates(run.state); }},
    {u"-CheckForUpdates2",
     [](CommandRun&) {
         OnMainForm([](MainFormServices& form) { form.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice); });
     }},
    {u"-CheckForUpdates3",
     [](CommandRun&) {
         OnMainForm([](MainFormServices& form) {
             form.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice |
                                  MainFormServices::kUpdateCheckCommandBit1 |
                                  MainFormServices::kUpdateCheckCommandBit2);
         });
     }},
    {u"-CheckForFileTimeChange",
     [](CommandRun&) {
         OnMainForm([](MainFormServices& form) { form.CheckFileTimes(MainFormServices::kFileTimesReloadAll); });
     }},
    {u"-EditorOptionsOpenFileTypesPage",
     [](CommandRun&) {
         OnMainForm([](MainFormServices& form) { form.EditorOptions(MainFormServices::kOpenFileTypesPage); });
     }},
};

} // namespace

int volatileclass::AddCommand(const QStringList& arguments, uint32_t flags, const char16_t* workingFolder)
{
    uint32_t queueFlags = (flags & kCommandAtFront) ? StringArrayStoreW::AddAtFront : StringArrayStoreW::AddAtEnd;
    if (flags & kRemoveEqualCommands)
        queueFlags |= StringArrayStoreW::AddRemoveEqual;
    const StrStoreW text(CommandText(arguments));
    int index = -1;
    CommandQueue.addStringEx2(&text, StringArrayStoreW::PtrStrStore, &index, queueFlags);
    if (index >= 0) {
        QueuedCommands[NextQueuedCommand] = {arguments, StrStoreW(workingFolder ? workingFolder : u"")};
        CommandQueue.setNumber(index, 0, NextQueuedCommand++);
    }
    MainFormServices* form = MainForm();
    if (form && platform::CompareNoCase(text.getString(), u"-Quit") == 0)
        return form->ShowStatusMessage(u"Quit signal received.", MainFormServices::kStatusNavy);
    return 0;
}

int volatileclass::AddCommand(const char16_t* text, uint32_t flags, const char16_t* workingFolder)
{
    return AddCommand(ArgumentsOf(StrStoreW(text ? text : u"")), flags, workingFolder);
}

volatileclass::QueuedCommand volatileclass::TakeQueuedCommand(int32_t id, const StrStoreW& text)
{
    const auto found = QueuedCommands.find(id);
    if (found == QueuedCommands.end())
        return {ArgumentsOf(text), StrStoreW()};
    QueuedCommand command = std::move(found->second);
    QueuedCommands.erase(found);
    return command;
}

void volatileclass::ProcessCommands()
{
    if (!prg || !prg->CommandLock || CommandQueue.getCount() == 0)
        return;
    std::unique_lock<std::recursive_mutex> lock(*prg->CommandLock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const QPointer<QWidget> foreground = QApplication::activeWindow();
    bool stop = false;
    // A command may run a nested message loop whose idle calls take entries too,
    // so the queue is looked at afresh for every entry.
    while (!stop && CommandQueue.getCount() > 0) {
        const StrStoreW text(CommandQueue.getEntry(0)->getText());
        const int32_t id = CommandQueue.getNumber(0, 0);
        CommandQueue.removeAt(0, true);
        const QueuedCommand command = TakeQueuedCommand(id, text);
        // An empty first argument ends the entry before it began.
        if (command.arguments.isEmpty() || command.arguments.front().isEmpty())
            continue;
        if (!RunCommandWord(StrStoreW(command.arguments.front()), foreground, stop))
            OpenCommandFiles(command.arguments, command.folder);
    }
    if (CommandQueue.getCount() == 0)
        QueuedCommands.clear();
}

bool volatileclass::RunCommandWord(const StrStoreW& token, QWidget* foreground, bool& stop)
{
    for (const CommandWord& command : kCommandWords) {
        const bool matches = command.prefixOnly
                                 ? token.getLength() >= 5 && platform::EqualsNoCaseN(token.getString(), command.word, 5)
                                 : IsWord(token, command.word);
        if (matches) {
            CommandRun run{*this, QPointer<QWidget>(foreground)};
            command.action(run);
            stop = run.stop;
            return true;
        }
    }
    return false;
}

void volatileclass::OpenCommandFiles(const QStringList& arguments, const StrStoreW& folder)
{
    ToFront();
    const OpeningManyScope many(arguments.size());
    // The command lines of the program's own file associations name what to do
    // before the file: "-o" opens it, "-v" also validates it.
    bool validate = false;
    for (const QString& argument : arguments) {
        // As in a command text, where an empty part ends the text.
        if (argument.isEmpty())
            break;
        // The batch switches stay in the line for the program entry; they are no files.
        if (IsBatchSwitch(argument) || IsWord(argument, kOpenWord))
            continue;
        if (IsWord(argument, kValidateWord)) {
            validate = true;
            continue;
        }
        StrStoreW name(argument);
        FileUrlToPath(name);
        // A web address is opened as it is (and downloaded).
        if (!HasScheme(name.getString())) {
            if (!folder.isEmpty() && !IsAbsolutePath(name))
                name = JoinPath(folder, {name.getString()});
            GetFullPath(name);
        }
        MainFormServices* form = MainForm();
        // Cancel in an open's error dialog gives up the rest of the line:
        // ten thousand missing files must not mean ten thousand dialogs.
        // Validated once: not also by the open, when the options ask it to validate what opens.
        const uint32_t flags =
            kOpenedFromCommandLine | (validate ? uint32_t(AddNewFileTabParmClass::kNoValidation) : 0u);
        const int opened = form ? form->AddNewFileTab(name.getString(), flags) : -1;
        if (opened == MainFormServices::kOpenCancelledByUser)
            break;
        if (opened == MainFormServices::kFileTabOpened && validate)
            form->ValidateCurrentDocument();
    }
}

int ProcessCommandLine(QWidget* owner, const QStringList& commandLine, const char16_t* workingFolder)
{
    if (!prg || !prg->Volatile)
        return 1;
    volatileclass& state = *prg->Volatile;
    state.CommandLinePending = 1;
    const QString first = commandLine.value(0);
    if (first.size() >= 2 && first[0] == u'-' && (first[1] == u'x' || first[1] == u'X')) {
        RemoveFileAssociations(owner, false);
        return 0;
    }
    state.AddCommand(commandLine, volatileclass::kCommandAtFront, workingFolder);
    return 1;
}

QString CommandText(const QStringList& arguments)
{
    QString text;
    for (const QString& argument : arguments) {
        if (!text.isEmpty())
            text += u' ';
        text += NeedsQuotes(argument) ? u'"' + argument + u'"' : argument;
    }
    return text;
}
