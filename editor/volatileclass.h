#pragma once
// volatileclass: the state of one run, never stored: the run's flags, the
// folders derived at start-up, the engine library and its configuration
// handle, the pending-command queue, the owning lists of documents, tab
// bindings, inserters, file types and element names, the web objects that
// wait to be freed, and the printer. The root object creates it; the main
// window destroys it (the root object does when there is no main window).

#include "foundation/NetworkConfigClassW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreW.h"
#include "foundation/StringArrayStoreW.h"
#include "platform/OsVersion.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

class fileinfoextraclass;
class PrinterSettings;
class PrintTask;
class QAction;
class QTemporaryDir;
class QWidget;

class volatileclass {
public:
    // StateFlags bits.
    enum : uint32_t {
        StateFirstRunAfterInstall = 0x1,
        StateUpdateCheckDue = 0x2,
        StateTemplateMenuBuilt = 0x4,
        StateQuitRequested = 0x8,
        StateConstructing = 0x10,
        StateQuietStart = 0x40,
        StateFatalQuit = 0x100,
    };
    // ClearDocuments flags.
    enum : uint32_t {
        kDeleteDocuments = 0x1,
        kAtTeardown = 0x2,   // passed by the destructor and the shutdown; deletes nothing by itself
    };

    volatileclass();
    ~volatileclass();
    volatileclass(const volatileclass&) = delete;
    volatileclass& operator=(const volatileclass&) = delete;

    // kDeleteDocuments deletes every document; other bits do nothing.
    void ClearDocuments(uint32_t flags);
    // Frees the parked web objects, keeping the lists.
    void ClearWebInfoLists();
    // The results pages whose empty text EmptyPanelText gives; other kinds give "".
    static constexpr int kMessagesPanel = 1;
    static constexpr int kLinksPanel = 2;
    static constexpr int kStructurePanel = 3;
    static const char16_t* EmptyPanelText(int kind);

    // The printer, made on first use from the stored settings; stored
    // settings that cannot be read are emptied in the store and the defaults
    // serve instead.
    PrinterSettings& GetPrinter();
    bool HasPrinter() const { return Printer != nullptr; }
    // Stores the printer's settings (clear: an empty value); nothing while no
    // printer was made.
    void SavePrinterSettings(int clear);
    void SavePrinterSettingsNow() { SavePrinterSettings(0); }
    // The print task for editor views, made on first use bound to GetPrinter's
    // printer; throws Exception when it cannot be made.
    PrintTask& GetPrintTask();
    bool HasPrintTask() const { return PrintTaskObject != nullptr; }

    // LoadEngineDll flags and results.
    enum : uint32_t { kKeepLoadedLibrary = 0x2 };
    enum : int {
        kEngineLoaded = 0,
        kEngineLibraryMissing = -1,
        kEngineNamesMissing = -2,
        kEngineTooOld = -3,
    };

    // Loads the engine library (the first name, else the fallback), binds
    // its functions, checks its version and registers the editor with it.
    // kKeepLoadedLibrary keeps a library already loaded and repeats only the
    // version check and what follows. A null owner means the application.
    // Every failure is shown, leaves no library loaded and nothing bound,
    // and ends the program at the next idle call (FatalQuit).
    int LoadEngineDll(QWidget* owner, uint32_t flags);
    // Makes a new engine configuration handle (freeing a kept one) and loads
    // the engine's options and configuration into it; the handle, or -1.
    // Loads the library first when none is loaded; throws Exception when it
    // cannot be loaded.
    int LoadDLLConfig();
    // Frees the engine library, unbinds its functions and forgets the
    // configuration handle, which belonged to that library.
    void FreeEngineModule();

    // The engine cannot be used: the queue holds only "-Quit" and the first
    // idle call ends the program.
    void FatalQuit();

    // --- Pending commands (PendingCommands.cpp) ---------------------------------------------
    // Flags of AddCommand; without kCommandAtFront the command goes to the end.
    static constexpr uint32_t kCommandAtFront = 0x1;
    static constexpr uint32_t kRemoveEqualCommands = 0x2;   // queued entries equal to it, ignoring case, go first
    // Queues a command: an entry holds its arguments, which ProcessCommands takes as they are. A
    // working folder (a second start's) is where the entry's relative file names are found; without
    // one they are taken from the current folder. The entry's text in CommandQueue is the arguments
    // joined (CommandText). "-Quit" also tells the user on the status bar; 0 or that call's result.
    int AddCommand(const QStringList& arguments, uint32_t flags, const char16_t* workingFolder = nullptr);
    // The same for a command text, split into its arguments here: blanks part them, a part in double
    // quotes may hold blanks and loses its quotes, and an empty one ends the text.
    int AddCommand(const char16_t* text, uint32_t flags, const char16_t* workingFolder = nullptr);
    // Runs the queued commands in order until the queue is empty or a command
    // stops it ("-Quit", "-PAUSE"); called by the idle handler. Returns at
    // once while another thread runs it; a nested call on this thread goes on
    // with the queue.
    void ProcessCommands();

    // The folder that downloads go to: this run's own (mode 0700), made in
    // the temporary folder when first needed and removed with all it holds
    // when the run ends, so no partial download outlives the program. Empty
    // when it cannot be made.
    StrStoreW DownloadFolder();

    int32_t FullScreenActive = 0;
    uint8_t WindowStateBeforeFullScreen = 0;   // Qt's window state bits
    // Set once the main window's constructor applies the interface settings;
    // clear while an apply rearranges the window, so that the events it sets
    // off neither store passing bounds nor start another apply.
    uint8_t SettingsReady = 0;
    StrStoreW DocumentationFolder;
    StrStoreW TempFolder;
    StrStoreW AllUsersTemplateFolder;
    StrStoreW UserTemplateFolder;
    StrStoreW ExternalFile;
    uint8_t CommandLinePending = 0;
    uint8_t NormalBoundsValid = 0;
    int32_t NormalBounds[4] = {0, 0, 0, 0};   // left, top, width, height
    // Not an EngineHandle: it lasts as long as the library. LoadDLLConfig replaces it, an unloaded
    // library takes it along, and nothing frees it at exit.
    int32_t ConfigHandle = -1;                 // -1: none; 0 is a valid handle
    StringArrayStoreW CommandQueue{-1};
    NetworkConfigClassW ProxySettings;
    uint8_t StartupFinished = 0;
    // Show-once notices the user closed this run, as flags word and bit: seen once, a notice stays
    // away until the next start even with its box left unticked.
    std::set<std::pair<const uint32_t*, uint32_t>> NoticesClosed;
    void* EngineModule = nullptr;
    int32_t EngineVersion = 0;
    std::unique_ptr<PointerArrayManagerW> Documents;
    std::unique_ptr<PointerArrayManagerW> TabBindings;
    uint8_t Closing = 0;
    fileinfoextraclass* PendingWebInfo = nullptr;
    QWidget* DialogOwner = nullptr;
    std::unique_ptr<PointerArrayManagerW> Inserters;
    // The type bits of TextInserterFlags that a file failing to load took away in this run. The settings
    // keep them: the user never hid those inserters, and a mended file shows at the next start.
    uint32_t InsertersNotLoaded = 0;
    uint32_t StateFlags = StateConstructing;
    std::unique_ptr<PointerArrayManagerW> FileTypes;
    StrStoreW EngineLibraryName;
    StrStoreW EngineLibraryFallbackName;
    platform::OSVERSIONINFOW OSVersion;
    PointerArrayManagerW ElementNames;
    int32_t ProgramRuns = 0;
    QAction* DynamicHelpItem = nullptr;
    PointerArrayManagerW WebInfoItems;
    PointerArrayManagerW RetiredObjects;   // QObjects, freed through their virtual destructor

private:
    void CheckTempFolder();
    void CreateInserters();
    // Makes the printer, with the stored settings unless useStored is false;
    // throws Exception when the stored settings cannot be read.
    void MakePrinter(bool useStored);
    // What a queued entry holds beside its text.
    struct QueuedCommand {
        QStringList arguments;
        StrStoreW folder;   // empty: the current folder
    };
    // The arguments and working folder queued with an entry (by its number), taken out of the
    // table; an entry put into CommandQueue without AddCommand is split from its text.
    QueuedCommand TakeQueuedCommand(int32_t id, const StrStoreW& text);
    // Runs a command word; false when the token is no command word. stop: the queue waits.
    bool RunCommandWord(const StrStoreW& token, QWidget* foreground, bool& stop);
    // Opens the arguments of an entry as files.
    void OpenCommandFiles(const QStringList& arguments, const StrStoreW& folder);

    std::unique_ptr<PrinterSettings> Printer;
    // Bound to Printer: it goes first.
    std::unique_ptr<PrintTask> PrintTaskObject;
    // The arguments and working folders of queued entries, by the number the entry carries.
    std::map<int32_t, QueuedCommand> QueuedCommands;
    int32_t NextQueuedCommand = 0;
    std::unique_ptr<QTemporaryDir> Downloads;
};

// Called after the engine configuration was (re)loaded; nothing needs to follow it.
void HTMLConfigurationLoaded();

// Hands the program's command line to the queue (at its front): 1. A line
// whose first argument begins with "-x" (either case) is a request to remove
// the file associations instead, done at once: 0. Relative file names of the
// line are found in the working folder when one is given.
int ProcessCommandLine(QWidget* owner, const QStringList& commandLine, const char16_t* workingFolder = nullptr);

// The arguments as one text, for the queue's list and for people: joined by
// single blanks, an argument that is empty or holds white space put in double
// quotes. Nothing parses it back.
QString CommandText(const QStringList& arguments);

// Delete callbacks of the owning lists.
bool DeleteFileInfoItem(void* item);
bool DeleteTabInfoItem(void* item);
bool DeleteFileTypeItem(void* item);
bool DeleteFileInfoExtraItem(void* item);
bool DeleteRetiredObject(void* item);
