/*
 * Connects the editor to the engine library. LoadEngineDll opens the library, fills
 * EngineFunctions from its exports and checks its version; a failure at one of these steps shows a
 * message, unloads the library and calls FatalQuit. LoadDLLConfig then makes the configuration
 * handle, which GetEngineConfigHandle requests on first need. The wrappers further down call
 * through the same table and pass failures to ReportEngineFunctionFailure. The table, EngineModule
 * and ConfigHandle belong together: FreeEngineModule resets the three at once.
 */
#include "editor/EngineBinding.h"

#include "editor/AccessControlW.h"
#include "editor/FolderPaths.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ProductVersion.h"
#include "editor/SpellCheckBridge.h"
#include "editor/StartupChecks.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/NetworkConfigClassW.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/WindowControl.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

#include <optional>

zovengine::EngineFunctionTable EngineFunctions;

namespace {

constexpr uint32_t kStopForeground = platform::MB_ICONERROR | platform::MB_SETFOREGROUND;
constexpr uint32_t kInformationForeground = platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND;

// A library up to this many minor versions behind the editor still serves.
constexpr int kVersionTolerance = 50;

// A null text marks the one message that is composed at run time, because it names the
// configuration file.
struct FailureMessage {
    uint32_t bit;
    const char16_t* text;
    const char16_t* caption;
};

// Highest bit first: the highest bit given chooses the message.
constexpr FailureMessage kFailureMessages[] = {
    {kEngineSetString3Failed, u"ZOVSetString3() failed.", u"Markvane: ZOVSetString3() Failed"},
    {kEngineSetFlagFailed, u"ZOVSetFlag() failed.", u"Markvane: ZOVSetFlag() Failed"},
    {kEngineGetFlagFailed, u"ZOVGetFlag() failed.", u"Markvane: ZOVGetFlag() Failed"},
    {kEngineSetStringFailed, u"ZOVSetStringW() failed.", u"Markvane: ZOVSetStringW() Failed"},
    {kEngineFreeHandleFailed, u"ZOVFreeHandle() failed.", u"Markvane: ZOVFreeHandle() Failed"},
    {kEngineRunJobFailed, u"ZOVRunJob() failed.", u"Markvane: ZOVRunJob() Failed"},
    {kEngineSetIntegerFailed, u"ZOVSetInteger() failed.", u"Markvane: ZOVSetInteger() Failed"},
    {kEngineGetNewHandleFailed, u"ZOVGetNewHandle() or GetNewHandle() failed.", u"Markvane: ZOVGetNewHandle() Failed"},
    {kEngineConfigurationEditorFailed, u"The Configuration Editor could not be opened.",
     u"Markvane: Error Opening Configuration Editor"},
    {kEngineConfigurationFailed, nullptr, u"Markvane: Error Opening Configuration File"},
};

const char16_t* OrEmpty(const char16_t* text)
{
    return text ? text : u"";
}

void* OpenLibrary(const QString& path)
{
    // RTLD_NOW resolves the library's own undefined functions at once, so a missing dependency
    // fails here and not in the middle of a later call. RTLD_LOCAL keeps its symbols out of the
    // lookups of libraries loaded afterwards.
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

// Every message of the binding carries this footer, so that a user who meets
// one knows where to turn.
StrStoreW ContactFooter()
{
    StrStoreW footer(u"If you believe that you have found a problem or need assistance, please use the <a href=\"");
    footer.appendString(kMakerHomePageAddress);
    footer.appendString(u"markvane/webemailform.php\">contact form</a> on our web site to get in touch with us.");
    return footer;
}

StrStoreW ConfigurationFailureText()
{
    // The message must also work when the run-time state or the export is missing; the file name
    // between the quotes is then empty.
    const volatileclass* state = prg ? prg->Volatile.get() : nullptr;
    const char16_t* fileName = state && EngineFunctions.ZOVGetStringW
                                   ? EngineFunctions.ZOVGetStringW(state->ConfigHandle, zovengine::kConfigurationFileName)
                                   : nullptr;
    StrStoreW text(u"There was an error opening the configuration file \"");
    text.appendString(OrEmpty(fileName));
    text.appendString(
        u"\". The configuration could not be loaded.\n\nIf Markvane was trying to load the default configuration file "
        u"(for example, at startup) then it may have tried to load an incorrect or missing configuration file.\n\n"
        u"Reinstalling this application may restore the configuration file.");
    return text;
}

// The messages of a failed load: a stop icon in front, owned by the given window.
void ShowLoadFailure(QWidget* owner, const StrStoreW& text, const char16_t* caption, const char16_t* instruction)
{
    OlmTDInfo info;
    info.SetOwner(owner);
    MessageBoxTD(nullptr, text.getString(), caption, kStopForeground, instruction, &info);
}

void ShowLibraryMissing(QWidget* owner, const volatileclass& state)
{
    ShowLoadFailure(owner,
                    StrStoreW(u"Cannot load validator DLL (this DLL is required). Reinstalling this software using "
                              u"the setup program may correct the problem."),
                    state.EngineLibraryName.getString(), u"Can't load DLL. Can't continue.");
}

void ShowNamesMissing(QWidget* owner, const volatileclass& state)
{
    StrStoreW text(u"Cannot initialize DLL pointers. This is usually caused by an older version of \"");
    text.appendString(state.EngineLibraryName);
    text.appendString(u"\" or \"");
    text.appendString(state.EngineLibraryFallbackName);
    text.appendString(u"\" on your system.\n\nPlease try reinstalling and/or upgrading to the latest version so that "
                      u"the DLL is updated.");
    ShowLoadFailure(owner, text, u"Markvane: DLL Pointer Initialization Error", u"Can't initialize DLL pointers.");
}

void ShowTooOld(QWidget* owner, const volatileclass& state)
{
    StrStoreW text(u"The validator DLL version (");
    // The version is an integer with four implied decimals: 123456 is shown as 12.3456.
    text.appendString(StrStoreW(QString::asprintf("%.4f", state.EngineVersion / 10000.0)));
    text.appendString(u") is too old for this version of the integrated editor (");
    text.appendString(kEditorVersionText);
    text.appendString(u"). Reinstalling this software using the setup program may correct the problem.");
    ShowLoadFailure(owner, text, u"Markvane: DLL Version Is Too Old", u"Validator DLL is too old.");
}

// Loads the library under its first name, else the fallback name, and binds it.
int LoadAndBindEngine(volatileclass& state, QWidget* owner)
{
    SetStatusText(u"Loading DLL...", kStatusTextInCaption);
    // The function table and the configuration handle belong to the old library, so they are reset
    // with it before another one is opened.
    state.FreeEngineModule();
    state.EngineModule = LoadEngineLibrary(state.EngineLibraryName.getString());
    // The fallback gets the same search, program folder and then system, so up to four opens are
    // tried before the library counts as missing.
    if (!state.EngineModule)
        state.EngineModule = LoadEngineLibrary(state.EngineLibraryFallbackName.getString());
    if (!state.EngineModule) {
        ShowLibraryMissing(owner, state);
        return volatileclass::kEngineLibraryMissing;
    }
    SetStatusText(u"Initializing DLL pointers...", 0);
    // A failed bind leaves the table partly filled and the module open. LoadEngineDll cleans up
    // both when it sees the negative result.
    if (BindEngineFunctions(state.EngineModule) < 0) {
        ShowNamesMissing(owner, state);
        return volatileclass::kEngineNamesMissing;
    }
    return volatileclass::kEngineLoaded;
}

// Tells the engine who calls it, refuses one too old for the editor, and
// registers the spell-check bridge.
int CheckEngineVersion(volatileclass& state, QWidget* owner)
{
    // The entries are called here without null checks, which relies on a complete bind: a library
    // that lacks a name is refused before this point.
    state.EngineVersion = EngineFunctions.ZOVGetInteger3EZ(zovengine::kVersion);
    EngineFunctions.ZOVSetString3W(zovengine::kEditorVersion, kEditorVersionText);
    EngineFunctions.ZOVSetString3W(zovengine::kEditorEdition, kEditorEditionWord);
    // With an editor number of 20100, engine 20050 passes because 20100 < 20100 is false, while
    // 20049 is refused. The sum is made in 64 bits so that a very large version cannot overflow.
    if (int64_t(state.EngineVersion) + kVersionTolerance < kEditorVersionNumber) {
        ShowTooOld(owner, state);
        return volatileclass::kEngineTooOld;
    }
    // The attached flag and the callback are set after the version test, so a refused engine does
    // not receive the address of an editor function.
    EngineFunctions.ZOVSetFlag2(zovengine::kGlobalFlags, zovengine::kGlobalFlagsEditorAttached, 1);
    EngineFunctions.ZOVSetPointer(zovengine::kSpellCheckCallback, reinterpret_cast<void*>(&EngineSpellCheckCallback));
    return volatileclass::kEngineLoaded;
}

// A bound export's negative result is reported with failureBit; an unbound
// one fails alike, so that nothing calls through a missing entry.
template <class Function, class... Arguments>
int CheckedCall(uint32_t failureBit, Function function, Arguments... arguments)
{
    // The engine's own negative value is handed back unchanged, so callers can tell codes apart;
    // -1 may also mean an unbound entry.
    const int result = function ? function(arguments...) : -1;
    if (result < 0)
        ReportEngineFunctionFailure(failureBit);
    return result;
}

} // namespace

// The macro expands once for each name in ZOV_ENGINE_EXPORTS and uses that name both as table
// field and as symbol text, so the two must match exactly. Assignment and test are separate
// statements: after a miss, complete stays false but the remaining names are still looked up.
int BindEngineFunctions(void* module)
{
    bool complete = true;
#define ZOV_BIND_EXPORT(name)                                                          \
    EngineFunctions.name = reinterpret_cast<decltype(EngineFunctions.name)>(dlsym(module, #name)); \
    complete = complete && EngineFunctions.name != nullptr;
    ZOV_ENGINE_EXPORTS(ZOV_BIND_EXPORT)
#undef ZOV_BIND_EXPORT
    return complete ? 0 : -1;
}

void ClearEngineFunctions()
{
    EngineFunctions = zovengine::EngineFunctionTable();
}

void* LoadEngineLibrary(const char16_t* fileName)
{
    // The program folder is searched first, as the system the engine was
    // written for does; dlopen itself never looks there.
    if (prg && !prg->ProgramFolder.isEmpty()) {
        if (void* module = OpenLibrary(JoinPath(prg->ProgramFolder, {fileName}).toQString()))
            return module;
    }
    // Reached when there is no program folder or the open there failed. The bare name leaves the
    // choice of directory to dlopen's own search rules.
    return OpenLibrary(QString::fromUtf16(fileName));
}

int volatileclass::LoadEngineDll(QWidget* owner, uint32_t flags)
{
    // Declared at function level so that it lives through loading, the version check and their
    // messages. It stays empty when there is no main window or the splash is still shown.
    std::optional<WindowControl> busy;
    if (MainFormServices* form = MainForm(); form && !form->SplashShown()) {
        busy.emplace(WindowControl::kScreenCursor, form->Window());
        busy->setScreenCursor(platform::crHourGlass);
    }
    int result = kEngineLoaded;
    // The keep flag saves the load only when a library is already open. The version check below
    // runs in both cases.
    if (!(flags & kKeepLoadedLibrary) || !EngineModule)
        result = LoadAndBindEngine(*this, owner);
    if (result == kEngineLoaded)
        result = CheckEngineVersion(*this, owner);
    if (result < 0) {
        // Nothing may call into a library that was refused, shutdown included.
        FreeEngineModule();
        FatalQuit();
    }
    return result;
}

void volatileclass::FreeEngineModule()
{
    // The entries are cleared before dlclose, since afterwards they would point into unmapped
    // code. A repeated call finds no module and just resets the same values again.
    ClearEngineFunctions();
    // A configuration handle means nothing to a library loaded later.
    ConfigHandle = -1;
    if (EngineModule) {
        dlclose(EngineModule);
        EngineModule = nullptr;
    }
}

int volatileclass::LoadDLLConfig()
{
    // A library is loaded on demand here, with no owner window for its messages. Failure becomes
    // an exception because the code below calls through the table unchecked.
    if (!EngineModule && LoadEngineDll(nullptr, 0) < 0)
        throw Exception(u"volatileclass::LoadDLLConfig(): DLL missing or bad");
    // This function can also serve as a reload, so a handle from an earlier load is released
    // first.
    if (ConfigHandle >= 0)
        EngineFunctions.ZOVFreeHandle(ConfigHandle, 0);
    // Forgetting the freed handle before asking for a new one matters when the request fails:
    // ConfigHandle then stays -1, and the next GetEngineConfigHandle tries again.
    ConfigHandle = -1;
    const int handle = EngineFunctions.ZOVGetNewHandle(zovengine::kConfigurationHandle);
    if (handle < 0)
        return -1;
    ConfigHandle = handle;
    EngineFunctions.ZOVSetStringW(handle, zovengine::kClientName, u"ZOVEditor");
    EngineFunctions.ZOVReadFromRegistry(handle, 0);
    // A configuration that failed to load still leaves a usable handle, so
    // later callers do not try again.
    if (EngineFunctions.ZOVHTMLConfiguration(nullptr, handle, zovengine::kConfigurationLoad) < 0)
        ReportEngineFunctionFailure(kEngineConfigurationFailed);
    else if (prg && prg->UpdateCheck)
        prg->UpdateCheck->ConfigVersion.setString(
            OrEmpty(EngineFunctions.ZOVGetStringW(handle, zovengine::kConfigurationVersion)));
    return ConfigHandle;
}

int GetEngineConfigHandle()
{
    // The program object and its run-time state must exist before this is called.
    volatileclass& state = *prg->Volatile;
    if (state.ConfigHandle < 0)
        state.LoadDLLConfig();
    // Still -1 when the library loaded but gave no handle; the exception covers only a library
    // that could not be loaded.
    return state.ConfigHandle;
}

int ReportEngineFunctionFailure(uint32_t bits, std::u16string_view cause)
{
    const FailureMessage* message = nullptr;
    // The table's descending order makes the first match the highest bit: 0x14 holds
    // kEngineRunJobFailed (0x10) and kEngineGetNewHandleFailed (0x4), and the run failure is the
    // one shown. A new entry must keep that order.
    for (const FailureMessage& candidate : kFailureMessages) {
        if (bits & candidate.bit) {
            message = &candidate;
            break;
        }
    }
    if (!message)
        return 0;
    StrStoreW text = message->text ? StrStoreW(message->text) : ConfigurationFailureText();
    if (!cause.empty()) {
        text.appendString(u"\n\n");
        text.appendString(cause.data(), int(cause.size()));
    }
    OlmTDInfo info;
    info.SetFooterInfo(ContactFooter().getString(), OlmTDInfo::kWithHyperlinks);
    constexpr const char16_t* kInstruction = u"Function failure.";
    if (MainFormIsActive())
        MainForm()->ShowMessageBox(text.getString(), message->caption, &info, kInstruction, MainFormServices::kStopIcon);
    else
        MessageBoxTD(QApplication::activeWindow(), text.getString(), message->caption, kStopForeground, kInstruction,
                     &info);
    return 0;
}

int EngineGetNewHandle(int kinds)
{
    // The kinds are tested as a bit mask, and just the job bit is passed on: 3 asks for a job
    // handle (2), while 1 gives -1 without a message.
    if (!(kinds & zovengine::kJobHandle))
        return -1;
    const int handle = CheckedCall(kEngineGetNewHandleFailed, EngineFunctions.ZOVGetNewHandle, int(zovengine::kJobHandle));
    return handle < 0 ? -1 : handle;
}

int EngineFreeHandle(int handle, int flags)
{
    // Lets callers free the result of a failed EngineGetNewHandle without testing it first.
    if (handle < 0)
        return 0;
    return CheckedCall(kEngineFreeHandleFailed, EngineFunctions.ZOVFreeHandle, handle, flags);
}

int EngineSetInteger(int handle, int id, int value)
{
    return CheckedCall(kEngineSetIntegerFailed, EngineFunctions.ZOVSetInteger, handle, id, value);
}

int EngineSetStringW(int handle, int id, const char16_t* text)
{
    return CheckedCall(kEngineSetStringFailed, EngineFunctions.ZOVSetStringW, handle, id, text);
}

int EngineSetFlag(int handle, int id, unsigned mask, int on)
{
    return CheckedCall(kEngineSetFlagFailed, EngineFunctions.ZOVSetFlag, handle, id, mask, on);
}

int EngineGetFlag(int handle, int id, unsigned mask)
{
    return CheckedCall(kEngineGetFlagFailed, EngineFunctions.ZOVGetFlag, handle, id, mask);
}

int EngineRunJob(QWidget* owner, int configuration, int job, int flags)
{
    // CheckedCall does not fit here, because two negative results must pass without a message and
    // a reported one may carry a cause.
    const int result = EngineFunctions.ZOVRunJob
                           ? EngineFunctions.ZOVRunJob(static_cast<ZOVWND>(owner), configuration, job, flags)
                           : -1;
    // A cancelled run and a nested one are the user's own doing; the caller
    // still treats them as failed runs.
    if (result < 0 && result != zovengine::kCancelled && result != zovengine::kBusy) {
        // The engine says why when the document or the installation is the cause (a crash, a time or memory limit).
        const char16_t* cause =
            EngineFunctions.ZOVGetString3W ? EngineFunctions.ZOVGetString3W(zovengine::kLastRunFailure) : nullptr;
        // A string view must not be built from a null pointer, so a missing cause becomes an empty
        // view, which adds no paragraph.
        ReportEngineFunctionFailure(kEngineRunJobFailed, cause ? std::u16string_view(cause) : std::u16string_view());
    }
    return result;
}

int EngineSetCodePage(int job, int codePage)
{
    // A job handle that failed earlier comes back as the error, so the caller can test this one
    // result for both steps.
    if (job < 0)
        return job;
    if (!EngineFunctions.ZOVSetInteger)
        return -1;
    // Page 1252 is sent as it is, and -7 is sent as -1.
    return EngineFunctions.ZOVSetInteger(job, zovengine::kCodePage, codePage < 0 ? -1 : codePage);
}

int CheckLogFileExists(QWidget* owner, const char16_t* path)
{
    // A null path becomes an empty one and counts as no log file; so does a path that names a
    // directory.
    const QString file = QString::fromUtf16(OrEmpty(path));
    if (!file.isEmpty() && QFileInfo(file).isFile())
        return 1;
    constexpr const char16_t* kText = u"There is currently no log file on disk.";
    constexpr const char16_t* kCaption = u"Markvane: No Log File On Disk";
    constexpr const char16_t* kInstruction = u"No log file.";
    if (MainFormServices* form = MainForm())
        form->ShowMessageBox(kText, kCaption, nullptr, kInstruction, MainFormServices::kInformationIcon);
    else
        MessageBoxTD(owner, kText, kCaption, kInformationForeground, kInstruction, nullptr);
    return 0;
}

int LoadNetworkConfig(NetworkConfigClassW* config, uint32_t flags)
{
    if (!config)
        return -1;
    // This comes before the table is used because it loads the library when there is no
    // configuration handle yet. Its exception passes through to the caller, leaving the record
    // untouched.
    const int handle = GetEngineConfigHandle();
    // A setting the engine returns as null is stored as an empty string.
    const auto text = [handle](int id) { return OrEmpty(EngineFunctions.ZOVGetStringW(handle, id)); };
    config->flags = uint32_t(EngineFunctions.ZOVGetIntegerEZ(handle, zovengine::kProxyFlags));
    config->proxyHost.setString(text(zovengine::kProxyHost));
    config->proxyPort.setString(text(zovengine::kProxyPort));
    config->proxyUserName.setString(text(zovengine::kProxyUserName));
    config->proxyPassword.setString(text(zovengine::kProxyPassword));
    if (flags & kDefaultUserAgent)
        GetDefaultUserAgent(config->userAgent, kProductAgent);
    // Tested last, so this agent wins when both flags are given. With neither flag the record
    // keeps the user agent it had.
    if (flags & kUpdateCheckUserAgent)
        config->userAgent.setString(u"Markvane Update Check");
    return 0;
}
