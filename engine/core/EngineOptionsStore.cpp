/*
 * Loads and saves the engine's options and the day of the last update check, value by value, in
 * the settings store. Each public function opens its own store through OpenStore, which chooses
 * between the INI file and the registry, and closes it with CloseAll before returning. Reading
 * opens the key without leave to create it; writing may create it.
 */
#include "engine/core/EngineOptionsStore.h"

#include "engine/core/EngineLocation.h"
#include "engine/core/EngineMessageBoxes.h"

#include "foundation/SettingsKeys.h"
#include "foundation/OlmRegistryExW.h"

#include <QString>

#include <memory>

namespace {

const QString kKey = QString::fromUtf16(kValidatorKey);
const QString kLastCheckValue = QStringLiteral("LastUpdateCheckDay");

// Ties a stored name to a member of EngineOptions, so Read and Write walk one table and cannot
// disagree about names or flags.
struct StringValue {
    const char* name;
    std::u16string EngineOptions::*member;
    uint32_t flags;
};

const StringValue kStrings[] = {
    {"ProxyHost", &EngineOptions::proxyHost, 0},
    {"ProxyPort", &EngineOptions::proxyPort, 0},
    {"ProxyUserName", &EngineOptions::proxyUserName, 0},
    {"ProxyPassword", &EngineOptions::proxyPassword, 0},
    {"LogFile", &EngineOptions::logFile, OlmRegistryExW::kPathPlaceholders},
    {"TimeFormat", &EngineOptions::timeFormat, 0},
    {"DateFormat", &EngineOptions::dateFormat, 0},
};

// Id 7 is stored as "Flags7". The number is part of the stored name, so renumbering an id would
// orphan the values saved under it.
QString FlagValueName(int id)
{
    return QStringLiteral("Flags%1").arg(id);
}

// A store on the product key, in INI mode when the program is portable. A
// portable file that cannot be used is reported by the store, and the
// registry serves for the rest of the run, as it does for the program.
std::unique_ptr<OlmRegistryExW> OpenStore(bool canCreate)
{
    // Kept for the life of the process, so after one failure later calls go straight to the
    // registry and do not try the file again.
    static bool portableFileFailed = false;
    EngineMessageBoxes::RouteSystemMessageBoxes();
    auto store = std::make_unique<OlmRegistryExW>(true);
    const QString ini = EngineLocation::PortableIniPath();
    if (!ini.isEmpty() && !portableFileFailed) {
        store->SetDriveText(StrStoreW());
        store->SetFolderText(StrStoreW(EngineLocation::LibraryFolder() + QLatin1Char('/')));
        const StrStoreW name(ini);
        if (!store->SetIniFile(true, &name)) {
            portableFileFailed = true;
            // The first store already carries the INI drive and folder, so a fresh one replaces
            // it.
            store = std::make_unique<OlmRegistryExW>(true);
        }
    }
    store->OpenKeyEx(kKey, canCreate);
    return store;
}

} // namespace

namespace EngineOptionsStore {

void Read(EngineOptions& options)
{
    std::unique_ptr<OlmRegistryExW> store = OpenStore(false);
    for (auto& [id, word] : options.flags)
        store->ReadIntegerEx(FlagValueName(id), word, 0);
    store->ReadIntegerEx(QStringLiteral("ProxyFlags"), options.proxyFlags, 0);
    for (const StringValue& value : kStrings) {
        std::u16string& text = options.*value.member;
        StrStoreW stored(QString::fromStdU16String(text));
        // The member is replaced only after a successful read; a stored empty string therefore
        // clears it, while a missing value does not.
        if (store->ReadStringEx(QString::fromLatin1(value.name), stored, value.flags))
            text.assign(stored.getString(), stored.getLength());
    }
    store->CloseAll();
}

bool Write(const EngineOptions& options)
{
    std::unique_ptr<OlmRegistryExW> store = OpenStore(true);
    bool written = true;
    for (const auto& [id, word] : options.flags)
        written = store->WriteIntegerEx(FlagValueName(id), int32_t(word)) && written;
    written = store->WriteIntegerEx(QStringLiteral("ProxyFlags"), options.proxyFlags) && written;
    for (const StringValue& value : kStrings)
        written = store->WriteStringEx(QString::fromLatin1(value.name), QString::fromStdU16String(options.*value.member),
                                       value.flags) &&
                  written;
    // CloseAll comes first for the same reason: it must run even when a write failed, and its own
    // failure also makes the result false.
    return store->CloseAll() && written;
}

std::optional<int32_t> ReadLastUpdateCheckDay()
{
    std::unique_ptr<OlmRegistryExW> store = OpenStore(false);
    std::optional<int32_t> day;
    // Tells a stored day 0 from no stored day, which reading alone would leave as the same 0.
    if (store->ValueExistsEx(kLastCheckValue)) {
        int32_t value = 0;
        store->ReadIntegerEx(kLastCheckValue, value, 0);
        day = value;
    }
    store->CloseAll();
    return day;
}

bool WriteLastUpdateCheckDay(int32_t day)
{
    std::unique_ptr<OlmRegistryExW> store = OpenStore(true);
    const bool written = store->WriteIntegerEx(kLastCheckValue, day);
    return store->CloseAll() && written;
}

} // namespace EngineOptionsStore
