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

#include <cstdint>
#include <memory>

class fileinfoextraclass;
class PrinterSettings;
class QAction;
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
    enum : uint32_t { kDeleteDocuments = 0x1 };

    volatileclass();
    ~volatileclass();
    volatileclass(const volatileclass&) = delete;
    volatileclass& operator=(const volatileclass&) = delete;

    // Flag 1 deletes every document; other bits do nothing.
    void ClearDocuments(uint32_t flags);
    // Frees the parked web objects, keeping the lists.
    void ClearWebInfoLists();
    // The text of an empty results page: 1 messages, 2 links, 3 structure; other kinds "".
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

    int32_t FullScreenActive = 0;
    uint8_t WindowStateBeforeFullScreen = 0;
    StrStoreW DocumentationFolder;
    StrStoreW TempFolder;
    StrStoreW AllUsersTemplateFolder;
    StrStoreW UserTemplateFolder;
    StrStoreW ExternalFile;
    uint8_t CommandLinePending = 0;
    uint8_t NormalBoundsValid = 0;
    int32_t NormalBounds[4] = {0, 0, 0, 0};   // left, top, width, height
    int32_t ConfigHandle = -1;                 // -1: none; 0 is a valid handle
    StringArrayStoreW CommandQueue{-1};
    NetworkConfigClassW ProxySettings;
    uint8_t StartupFinished = 0;
    void* EngineModule = nullptr;
    int32_t EngineVersion = 0;
    std::unique_ptr<PointerArrayManagerW> Documents;
    std::unique_ptr<PointerArrayManagerW> TabBindings;
    uint8_t Closing = 0;
    fileinfoextraclass* PendingWebInfo = nullptr;
    QWidget* DialogOwner = nullptr;
    std::unique_ptr<PointerArrayManagerW> Inserters;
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

    std::unique_ptr<PrinterSettings> Printer;
};

// Called after the engine configuration was (re)loaded; nothing needs to follow it.
void HTMLConfigurationLoaded();

// Delete callbacks of the owning lists.
bool DeleteFileInfoItem(void* item);
bool DeleteTabInfoItem(void* item);
bool DeleteFileTypeItem(void* item);
bool DeleteFileInfoExtraItem(void* item);
bool DeleteRetiredObject(void* item);
