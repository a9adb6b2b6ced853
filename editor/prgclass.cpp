/*
 * Sets up the program-wide state: folders, portable or installed mode, the settings store and the
 * single objects that live beside it. The constructor's steps have a fixed order, because later
 * ones use what earlier ones set: the mode test needs ProgramFolder, the data folder needs the
 * mode, and the store needs Drive and the mode.
 */
#include "editor/prgclass.h"

#include "editor/AccessControlW.h"
#include "editor/FolderPaths.h"
#include "foundation/SettingsKeys.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "platform/CharClass.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemMessageBox.h"

#include <QFileInfo>

prgclass* prg = nullptr;


prgclass::prgclass() : prgclass(platform::ExecutableFolder()) {}

prgclass::prgclass(const QString& programFolder)
{
    FindFolders(programFolder);
    DecidePortableMode();
    FindDataFolder();
    OpenSettingsStore();
    CreateSingletons();
}

prgclass::~prgclass()
{
    // Interface was given raw pointers to Registry and Volatile, so it must go before both.
    Interface.reset();
    Config.reset();
    Tools.reset();
    UpdateCheck.reset();
    CommandLock.reset();
    Volatile.reset();
    Registry.reset();
}

void prgclass::FindFolders(const QString& programFolder)
{
    ProgramFolder = StrStoreW(programFolder);
    RemoveTrailingSeparator(ProgramFolder);
    InstallFolder = ProgramFolder;
    const char16_t* folder = ProgramFolder.getString();
    // Only a path that starts with a letter and a colon sets Drive: C:\Tools gives C:, a network
    // path gives nothing.
    if (ProgramFolder.getLength() >= 2 && platform::IsLetter(folder[0]) && folder[1] == u':')
        Drive.setStringAndStringLength(folder, 2);
}

void prgclass::DecidePortableMode()
{
    // The mere presence of this file selects portable mode; its content is not looked at here.
    IniFileName = JoinPath(ProgramFolder, {u"zovoptions.ini"});
    if (QFileInfo::exists(IniFileName.toQString()))
        Flags |= kPortableMode;
    else
        IniFileName.setString(u"");
}

void prgclass::FindDataFolder()
{
    if (IsPortable()) {
        HasDataFolder = 1;
        DataFolder = JoinPath(ProgramFolder, {u"PortableUserData"});
        return;
    }
    HasDataFolder = 0;
    QString appData;
    if (UserWantsNoDataFolder() || !platform::GetAppDataFolder(appData))
        return;
    StrStoreW folder(appData);
    RemoveTrailingSeparator(folder);
    DataFolder = JoinPath(folder, {u"Nortavel", u"Markvane Zaru", u"11.0"});
    HasDataFolder = 1;
}

bool prgclass::UserWantsNoDataFolder()
{
    // Uses a store of its own, because Registry is not created until OpenSettingsStore runs later
    // in the constructor.
    OlmRegistryExW store(false);
    store.SetRootKey(HKEY_CURRENT_USER);
    StrStoreW value;
    if (store.OpenKeyReadOnlyEx(QString::fromUtf16(kProductKey)))
        store.ReadStringEx(QStringLiteral("AppDataFolder"), value, 0);
    store.CloseAll();
    return StrStoreW::equalsNoCase(value, StrStoreW(u"none")) == 1;
}

void prgclass::OpenSettingsStore()
{
    Registry = std::make_unique<OlmRegistryExW>(true);
    Registry->SetDriveText(Drive);
    // The folder placeholder stands for the program folder with its trailing separator.
    Registry->SetFolderText(JoinPath(ProgramFolder, {u""}));
    // When the ini file is refused, the user is told and the portable bit is cleared before the
    // other objects are created.
    if (IsPortable() && !Registry->SetIniFile(true, &IniFileName)) {
        StrStoreW text(u"Cannot use \"");
        text.appendString(IniFileName);
        text.appendString(u"\". Is the file read-only?\n\nTurning portable mode off.");
        platform::ShowSystemMessageBox(nullptr, text.getString(), u"Error - Turning Portable Mode Off",
                                       platform::MB_ICONERROR);
        Flags &= ~kPortableMode;
    }
    Registry->CloseAll();
}

void prgclass::CreateSingletons()
{
    Volatile = std::make_unique<volatileclass>();
    Tools = std::make_unique<toolsclass>();
    Config = std::make_unique<prgconfigclass>();
    CommandLock = std::make_unique<std::recursive_mutex>();
    UpdateCheck = std::make_unique<AccessControlW>();
    // Must come after Volatile and Registry are created, or it would be given null pointers.
    Interface = std::make_unique<interfaceclass>(Registry.get(), Volatile.get());
}
