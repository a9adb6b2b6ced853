#include "mainform/ProgramEntry.h"

#include "editor/FolderPaths.h"
#include "editor/SettingsRegistry.h"
#include "editor/StartupChecks.h"
#include "editor/StartupWindows.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramShutdown.h"
#include "mainform/SecondaryWindows.h"
#include "mainform/TZOVQEForm.h"
#include "mainform/TerminationSignals.h"
#include "mainform/ZovApplication.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "gui/DesktopOpener.h"
#include "gui/DialogService.h"

#include <algorithm>
#include <cstdio>
#include <memory>

QStringList CommandLine;
StrStoreW ApplicationHelpFile;

namespace {

constexpr const char16_t* kBatchWords[] = {u"-b",  u"-b0", u"-b1", u"-b2", u"-b3", u"-b4",
                                           u"-b5", u"-b6", u"-b7", u"-b8", u"-b9"};

bool IsSwitch(const QString& argument, const char16_t* word)
{
    return platform::CompareNoCase(reinterpret_cast<const char16_t*>(argument.utf16()), word) == 0;
}

// The main window sets ZOVQEForm as the first act of its construction; it
// shows itself once the engine library is usable.
std::unique_ptr<TZOVQEForm> CreateMainForm() { return std::make_unique<TZOVQEForm>(); }
// Steps from the interface flags to the event loop; returns the exit code.
int StartUp(ZovApplication& application, std::unique_ptr<TZOVQEForm>& mainForm)
{
    ReloadInterfaceFlags();
    QCoreApplication::setApplicationName(QStringLiteral("Markvane Zaru"));
    ApplicationHelpFile = JoinPath(prg->ProgramFolder, {u"Documentation", u"zovvalidator.chm"});
    ApplyBatchSwitches(CommandLine, *prg->Volatile);
    uint8_t stop = 0;
    const int exitCode = StartupPreChecks(nullptr, nullptr, CommandLine, 0, stop);
    if (!stop)
        StartupPreCreateStep(nullptr, nullptr, CommandLine, 0, stop);
    if (stop)
        return exitCode;
    mainForm = CreateMainForm();
    CreateFileEncodingDlg();
    StartupPostCreate(nullptr, nullptr, CommandLine, 0, stop);
    SetStatusText(u"Running...", 0);
    // The start-up benchmark times the start from outside the process.
    if (qEnvironmentVariableIsSet("ZOV_STARTUP_PROBE")) {
        std::fputs("Running...\n", stdout);
        std::fflush(stdout);
    }
    // The loop ends when the main window closes; without one it would never end.
    if (!stop && ZOVQEForm)
        application.exec();
    return exitCode;
}

} // namespace

QStringList CommandLineArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << platform::DecodeFileName(QByteArrayView(argv[index]));
    return arguments;
}

bool ApplyQuietStartSwitch(QStringList& commandLine, volatileclass& state)
{
    const auto found = std::find_if(commandLine.begin(), commandLine.end(),
                                    [](const QString& argument) { return IsSwitch(argument, u"-quietstart"); });
    if (found == commandLine.end())
        return false;
    commandLine.erase(found, std::min(found + 2, commandLine.end()));
    state.StateFlags |= volatileclass::StateQuietStart;
    return true;
}

void ApplyBatchSwitches(const QStringList& commandLine, volatileclass& state)
{
    if (commandLine.isEmpty() || (state.StateFlags & volatileclass::StateQuietStart))
        return;
    state.CommandLinePending = 1;
    for (const char16_t* word : kBatchWords) {
        if (std::any_of(commandLine.begin(), commandLine.end(),
                        [word](const QString& argument) { return IsSwitch(argument, word); })) {
            state.StateFlags |= volatileclass::StateQuietStart;
            return;
        }
    }
}

int RunProgram(int argc, char** argv)
{
    ZovApplication application(argc, argv);
    // The main window may stay hidden, and closing a message box must not end the program.
    application.setQuitOnLastWindowClosed(false);
    platform::RouteSystemMessageBoxes();
    TerminationSignals terminationSignals(RequestQuit);
    // Pages open through the desktop's opener, whose failure comes after the
    // "please wait" that the command showed.
    DesktopOpener desktopOpener([] {
        if (ZOVQEForm)
            ZOVQEForm->Help().PageNotOpened();
    });
    // Not QCoreApplication::arguments(), whose decoding loses the bytes of a name that is not UTF-8.
    CommandLine = CommandLineArguments(argc, argv);

    try {
        prg = new prgclass();
    } catch (const Exception& exception) {
        // Without its root object the program cannot run at all.
        ShowException(exception);
        return kExitSettingsUnreadable;
    }
    ApplyQuietStartSwitch(CommandLine, *prg->Volatile);

    int exitCode = kExitNormal;
    std::unique_ptr<TZOVQEForm> mainForm;
    try {
        exitCode = StartUp(application, mainForm);
    } catch (const Exception& exception) {
        ShowException(exception);
    }
    DestroySplashForm();
    // A notice left open by a start that never reached the shutdown.
    DestroyTipWindow();
    // The main window takes the run-time state with it.
    mainForm.reset();
    DestroyFileEncodingDlg();
    delete prg;
    prg = nullptr;
    return exitCode;
}
