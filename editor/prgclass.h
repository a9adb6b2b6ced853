#pragma once
// prgclass: the root object, one instance from the program's start to its
// end. It decides where the program's files are and whether the program runs
// in portable mode (settings in "zovoptions.ini" beside the program instead
// of the registry), makes the settings store accordingly, and owns the
// singletons every other part reaches through the global pointer prg.

#include "foundation/StrStoreW.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

class AccessControlW;
class OlmRegistryExW;
class interfaceclass;
class prgconfigclass;
class toolsclass;
class volatileclass;

class prgclass {
public:
    // Flags bits.
    enum : uint32_t { kPortableMode = 0x100 };

    // The program folder is the folder of the running executable; tests pass
    // one of their own.
    prgclass();
    explicit prgclass(const QString& programFolder);
    ~prgclass();
    prgclass(const prgclass&) = delete;
    prgclass& operator=(const prgclass&) = delete;

    bool IsPortable() const { return (Flags & kPortableMode) != 0; }

    std::unique_ptr<interfaceclass> Interface;
    // Normally destroyed, and cleared, by the main window; the root object
    // destroys it only when no main window was made.
    std::unique_ptr<volatileclass> Volatile;
    std::unique_ptr<prgconfigclass> Config;
    std::unique_ptr<toolsclass> Tools;
    // Taken with try_lock by the command processor, so it never runs twice at
    // once; a nested call on the same thread takes it again.
    std::unique_ptr<std::recursive_mutex> CommandLock;
    // The manual update check's request and reply; made after the command lock.
    std::unique_ptr<AccessControlW> UpdateCheck;
    std::unique_ptr<OlmRegistryExW> Registry;
    StrStoreW IniFileName;      // "zovoptions.ini" beside the program while portable mode is on
    StrStoreW ProgramFolder;    // no trailing separator
    StrStoreW Drive;            // a letter and ":" when the program folder begins so; else empty
    StrStoreW InstallFolder;    // the program folder until the settings name another
    StrStoreW DataFolder;       // the user data folder, no trailing separator
    uint8_t HasDataFolder = 0;  // DataFolder was determined here
    uint32_t Flags = 0;

private:
    void FindFolders(const QString& programFolder);
    void DecidePortableMode();
    void FindDataFolder();
    // True when "AppDataFolder" asks for no data folder of our own.
    static bool UserWantsNoDataFolder();
    void OpenSettingsStore();
    void CreateSingletons();
};

// The one root object; null before it is made and after it is gone.
extern prgclass* prg;
