/*
 * Moves the program's settings between the settings store and the records that hang off the root
 * object. Tables built by InterfaceValues, OptionsValues and ToolsValues tie a stored name to a
 * field; ReadKey and WriteKey walk the same tables, so a name changed there changes for load and
 * save together. The load runs in a fixed order, because folders, inserter paths and the first-run
 * marking depend on what was read before them. Load and save share one store object, in which a
 * key stays open until the next one is opened. The remaining functions delete stored web
 * credentials and report trouble with the settings file.
 */
#include "editor/SettingsRegistry.h"

#include "editor/DefaultInserterFiles.h"
#include "editor/FolderPaths.h"
#include "editor/MessageDialogs.h"
#include "foundation/SettingsKeys.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "platform/RegistryApi.h"
#include "platform/SystemMessageBox.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScopedValueRollback>

#include <cstdio>
#include <functional>
#include <variant>
#include <vector>

// Lives outside the settings records, yet is read and written through the interface table like one
// of their fields.
StrStoreExW TipFormPosition;

namespace {

constexpr uint32_t kWriteBack = OlmRegistryExW::kWriteBack;
constexpr uint32_t kPath = OlmRegistryExW::kPathPlaceholders;

constexpr char16_t kInstallDirValue[] = u"InstallDirV110";
constexpr char16_t kFirstRunValue[] = u"FirstTimeAfterInstallEditorV110";
constexpr char16_t kProgramRunsValue[] = u"ProgramRuns";
// Lower bound applied after EditorMaxLineLengthToParse is read: a stored 100 becomes 256, a stored
// 1000 stays 1000.
constexpr int32_t kShortestParsedLineLimit = 256;

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// One stored value: its name, the field it lives in, how it is read and
// whether (and how) the save writes it. An entry without a name stands for
// the values of the inserters at that place of the read order.
struct SettingValue {
    using Field = std::variant<int32_t*, uint32_t*, StrStoreW*>;

    // Leaves the name null and the field a null pointer. ReadKey and WriteKey test the name first,
    // so that pointer is never followed.
    SettingValue() = default;
    // Not explicit, so that a table row can be a plain pair of name and address. The address's
    // type picks the variant alternative, and with it the string or the integer calls in Read and
    // Write.
    SettingValue(const char16_t* valueName, Field valueField, uint32_t flags = kWriteBack)
        : name(valueName), field(valueField), readFlags(flags)
    {
    }

    const char16_t* name = nullptr;
    // Points into a live record and owns nothing; the record must outlive the table.
    Field field;
    uint32_t readFlags = kWriteBack;
    // When false, WriteKey passes the entry over, while ReadKey still reads it.
    bool saved = true;
    // Handed on for strings only; Write ignores it for integers.
    uint32_t writeFlags = 0;
    // Runs directly before the read, which makes it the place to set the default that a missing
    // value leaves standing.
    std::function<void()> beforeRead;
    // Runs after the read whether or not it succeeded, so a correction here also covers a field
    // that kept its default.
    std::function<void()> afterRead;
};

SettingValue Inserters() { return SettingValue(); }

// A path, kept in placeholder form in portable mode; not written back when missing.
SettingValue PathValue(const char16_t* name, StrStoreW* field)
{
    SettingValue value(name, field, kPath);
    // The write gets the same placeholder flag as the read, so both ends treat the stored text as
    // the same form of path.
    value.writeFlags = kPath;
    return value;
}

SettingValue ReadOnlyValue(const char16_t* name, SettingValue::Field field, std::function<void()> afterRead = {},
                           uint32_t readFlags = kWriteBack)
{
    // Read-only refers to the save alone: with the default flags a missing value is still written
    // back while reading. Pass 0 as readFlags to prevent that too.
    SettingValue value(name, field, readFlags);
    value.saved = false;
    value.afterRead = std::move(afterRead);
    return value;
}

bool Read(OlmRegistryExW& store, const QString& name, const SettingValue& value, uint32_t flags)
{
    // The lambda is compiled once for each pointer type in the variant. The test must be "if
    // constexpr", since the string call would not compile with an integer field, nor the reverse.
    return std::visit(
        [&](auto* field) {
            if constexpr (std::is_same_v<decltype(field), StrStoreW*>)
                return store.ReadStringEx(name, *field, flags);
            else
                return store.ReadIntegerEx(name, *field, flags);
        },
        value.field);
}

bool Write(OlmRegistryExW& store, const QString& name, const SettingValue& value)
{
    // Unsigned fields go through the same signed call; the cast keeps their 32 bits, so 0xFFFFFFFF
    // is handed over as -1.
    return std::visit(
        [&](auto* field) {
            if constexpr (std::is_same_v<decltype(field), StrStoreW*>)
                return store.WriteStringEx(name, *field, value.writeFlags);
            else
                return store.WriteIntegerEx(name, int32_t(*field));
        },
        value.field);
}

template <class Action>
void ForEachInserter(Action action)
{
    // Walks the slots up to the list's capacity and not up to a count of inserters, so a slot may
    // be empty; such slots are skipped.
    PointerArrayManagerW& list = *prg->Volatile->Inserters;
    for (uint32_t i = 0; i < list.getCapacity(); ++i)
        if (auto* inserter = list.itemAs<inserterclass>(i))
            action(*inserter);
}

QString InserterValue(const inserterclass& inserter, const char16_t* suffix)
{
    // The inserter's own key name keeps the values of different inserters apart within one
    // registry key: a key name of "Abc" gives "AbcTop", "AbcLeft" and "AbcWidth".
    return inserter.keyName.toQString() + Q(suffix);
}

// The editor font before its stored values are read: "Consolas" 11 where
// the system is new enough to ship it and has it, else "Courier New" 10.
void SetDefaultEditorFont()
{
    FontDescription& font = prg->Config->EditorFont;
    // The font database may be used only with a QGuiApplication. Settings can also be loaded
    // without one, and the cast then gives null.
    const bool guiExists = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // The order of the tests matters: families() is reached only once guiExists is known to be
    // true.
    const bool hasConsolas = prg->Volatile->OSVersion.dwMajorVersion >= 6 && guiExists &&
                             QFontDatabase::families().contains(QStringLiteral("Consolas"));
    font.name.setString(hasConsolas ? u"Consolas" : u"Courier New");
    font.size = hasConsolas ? 11 : 10;
    font.style = 0;
}

std::vector<SettingValue> InterfaceValues()
{
    // The table holds addresses in these records, and its hooks hold references to them. It is
    // built afresh for one load or save and dropped right after.
    interfaceclass& ui = *prg->Interface;
    prgconfigclass& config = *prg->Config;
    volatileclass& state = *prg->Volatile;
    SettingValue height{u"MainFormHeight", &ui.MainFormHeight};
    // Copies the window bounds in the order left, top, width, height. The hook hangs on the height
    // because that is the last of the four in the table; on an earlier entry it would copy values
    // not yet read.
    height.afterRead = [&ui, &state] {
        state.NormalBounds[0] = ui.MainFormLeft;
        state.NormalBounds[1] = ui.MainFormTop;
        state.NormalBounds[2] = ui.MainFormWidth;
        state.NormalBounds[3] = ui.MainFormHeight;
        state.NormalBoundsValid = 1;
    };
    SettingValue fontName{u"EditorFontName", &config.EditorFont.name};
    // Sets name, size and style together, so the name must stand before "EditorFontSize" and
    // "EditorFontStyle" in the table. Placed after them, this hook would overwrite the size and
    // style just read.
    fontName.beforeRead = SetDefaultEditorFont;
    SettingValue lineLimit{u"EditorMaxLineLengthToParse", &ui.EditorMaxLineLengthToParse};
    // The raised value is what the field holds from then on, so the next save stores it as well.
    lineLimit.afterRead = [&ui] {
        ui.EditorMaxLineLengthToParse = std::max(ui.EditorMaxLineLengthToParse, kShortestParsedLineLimit);
    };
    // The order here is the read order, and the hooks above rely on it. A negative
    // QuickUpdateCheckDays is raised to 0 after reading, so -3 becomes 0; being read-only, the
    // correction is not saved. UpdateServer is read with flags 0, so a missing value is not
    // written back.
    return {
        {u"MainFormTop", &ui.MainFormTop},
        {u"MainFormLeft", &ui.MainFormLeft},
        {u"MainFormWidth", &ui.MainFormWidth},
        height,
        {u"PrintPreviewFormPosition", &ui.PrintPreviewFormPosition},
        {u"EditorSearchDlgOptions", &ui.EditorSearchDlgOptions},
        {u"EditorOptionsFormPosition", &ui.EditorOptionsFormPosition},
        {u"HorzSplit1Position", &ui.HorzSplit1Position},
        Inserters(),
        {u"DragDropWindowTop", &ui.DragDropWindowTop},
        {u"DragDropWindowLeft", &ui.DragDropWindowLeft},
        {u"OpenFromWebProgressFormPosition", &ui.OpenFromWebProgressFormPosition},
        {u"Flags40", &ui.InterfaceFlags40},
        {u"Flags2V45", &ui.Flags2V45},
        {u"Flags3", &ui.Flags3},
        {u"Flags4", &ui.Flags4},
        {u"Flags5", &ui.Flags5},
        {u"TipFlags", &ui.TipFlags},
        {u"TipCurrentIndex", &ui.TipCurrentIndex},
        {u"TipFormPosition", &TipFormPosition},
        {u"TextInserterFlags", &ui.TextInserterFlags},
        ReadOnlyValue(u"QuickUpdateCheckDays", &ui.QuickUpdateCheckDays,
                      [&ui] { ui.QuickUpdateCheckDays = std::max(ui.QuickUpdateCheckDays, 0); }),
        {u"QuickUpdateCheckLastDate_liteV110", &ui.QuickUpdateCheckLastDate_liteV110},
        {u"QuickUpdateCheckLastMessage_liteV110", &ui.QuickUpdateCheckLastMessage_liteV110},
        ReadOnlyValue(u"UpdateServer", &ui.UpdateServer, {}, 0),
        {u"RightMargin", &config.RightMargin},
        {u"TabWidth", &config.TabWidth},
        {u"IndentWidth", &config.IndentWidth},
        PathValue(u"LastOpenFileFolder", &ui.LastOpenFileFolder),
        PathValue(u"LastSaveFileFolder", &ui.LastSaveFileFolder),
        fontName,
        {u"EditorFontSize", &config.EditorFont.size},
        {u"EditorFontStyle", &config.EditorFont.style},
        {u"EditorBackgroundColor", &config.EditorBackgroundColor},
        {u"EditorSelectedLineBgColor", &config.EditorSelectedLineBgColor},
        {u"EditorFocusLineBgColor", &config.EditorFocusLineBgColor},
        {u"EditorFocusTime", &config.EditorFocusTime},
        {u"EditorFontColor", &config.EditorFontColor},
        {u"EditorLineNumberColor", &config.EditorLineNumberColor},
        {u"ResultsWindowFontName", &ui.ResultsWindowFontName},
        lineLimit,
        ReadOnlyValue(u"EditorPreciseScrollbarsMaxSize", &ui.EditorPreciseScrollbarsMaxSize),
    };
}

std::vector<SettingValue> OptionsValues()
{
    prgconfigclass& config = *prg->Config;
    // "Flags40" also occurs in the interface and tools tables. The three do not clash, because
    // each table is read under its own key.
    return {
        {u"Flags40", &config.EditorFlags40},
        {u"PrintFlags", &config.PrintFlags},
        {u"DefaultFileExtension", &config.DefaultFileExtension},
        {u"NoExtensionFileTypeID", &config.NoExtensionFileTypeID},
        Inserters(),
        {u"DocChangeAction", &config.DocChangeAction},
        {u"SaveFileFormat", &config.SaveFileFormat},
    };
}

std::vector<SettingValue> ToolsValues()
{
    toolsclass& tools = *prg->Tools;
    // Has no place for inserters, which is why this table can be read without an inserter reader.
    return {
        {u"Flags40", &tools.ToolFlags40},
        {u"DefaultDragAndDropTool", &tools.DefaultDragAndDropTool},
        PathValue(u"LastToolFile", &tools.LastToolFile),
        PathValue(u"LastValidateToolFile", &tools.LastValidateToolFile),
    };
}

// The inserters' values of a key: their positions under "Editor\Interface",
// their configuration files under "Editor\Options".
using InserterValues = std::function<bool(OlmRegistryExW& store, inserterclass& inserter)>;

bool ReadInserterPositions(OlmRegistryExW& store, inserterclass& inserter)
{
    bool ok = store.ReadIntegerEx(InserterValue(inserter, u"Top"), inserter.top, kWriteBack);
    // The store call stands left of "&& ok" so that it runs even after an earlier failure. Turned
    // round, one bad value would keep the following ones from being read. The same pattern is used
    // throughout the load and the save.
    ok = store.ReadIntegerEx(InserterValue(inserter, u"Left"), inserter.left, kWriteBack) && ok;
    return store.ReadIntegerEx(InserterValue(inserter, u"Width"), inserter.width, kWriteBack) && ok;
}

bool ReadInserterFile(OlmRegistryExW& store, inserterclass& inserter)
{
    // Unlike the entries made by PathValue, a missing path is written back here, in placeholder
    // form where that applies. What gets stored is whatever configPath holds at that moment.
    return store.ReadStringEx(InserterValue(inserter, u"ConfigFileV110"), inserter.configPath, kWriteBack | kPath);
}

bool WriteInserterPositions(OlmRegistryExW& store, inserterclass& inserter)
{
    // Must use the same suffixes as ReadInserterPositions, or the positions would not be found at
    // the next start.
    bool ok = store.WriteIntegerEx(InserterValue(inserter, u"Top"), inserter.top);
    ok = store.WriteIntegerEx(InserterValue(inserter, u"Left"), inserter.left) && ok;
    return store.WriteIntegerEx(InserterValue(inserter, u"Width"), inserter.width) && ok;
}

bool ReadKey(OlmRegistryExW& store, const char16_t* key, const std::vector<SettingValue>& values,
             const InserterValues& readInserter = {})
{
    // The store is shared between the keys, so the one left open by the previous step is closed
    // first.
    store.CloseKeyEx();
    bool ok = store.OpenKeyEx(Q(key), true);
    // Goes through the whole table even when the key did not open or a value failed, so the hooks
    // still run and put their fields in order.
    for (const SettingValue& value : values) {
        if (!value.name) {
            // A table with an Inserters() entry needs a reader: calling the empty default throws
            // std::bad_function_call.
            ForEachInserter([&](inserterclass& inserter) { ok = readInserter(store, inserter) && ok; });
            continue;
        }
        if (value.beforeRead)
            value.beforeRead();
        ok = Read(store, Q(value.name), value, value.readFlags) && ok;
        if (value.afterRead)
            value.afterRead();
    }
    return ok;
}

// Leaves the key open on return. SaveSettingsToRegistry relies on this to add the inserter
// positions to the interface key.
bool WriteKey(OlmRegistryExW& store, const char16_t* key, const std::vector<SettingValue>& values)
{
    store.CloseKeyEx();
    bool ok = store.OpenKeyEx(Q(key), true);
    for (const SettingValue& value : values)
        if (value.name && value.saved)
            ok = Write(store, Q(value.name), value) && ok;
    return ok;
}

// The folders that follow from the installation and data folders. Without a
// data folder of its own the user has no template folder: the installation
// folder's templates are listed as everybody's already.
void DeriveFolders()
{
    // Needs the install folder already read and freed of its trailing separator.
    volatileclass& state = *prg->Volatile;
    state.DocumentationFolder = JoinPath(prg->InstallFolder, {u"Documentation"});
    state.AllUsersTemplateFolder = JoinPath(prg->InstallFolder, {u"NewTemplates"});
    if (prg->HasDataFolder) {
        state.UserTemplateFolder = JoinPath(prg->DataFolder, {u"NewTemplates"});
    } else {
        state.UserTemplateFolder.setString(u"");
        // Gives later users of DataFolder, such as InstallDefaultInserterFiles, a folder in either
        // case. HasDataFolder stays false, so a second call takes this branch again.
        prg->DataFolder = prg->InstallFolder;
    }
}

} // namespace

bool LoadSettingsFromRegistry()
{
    if (!prg)
        return false;
    OlmRegistryExW& store = *prg->Registry;
    // Borrowed from the root object's volatile data, which keeps ownership.
    PointerArrayManagerW* inserters = prg->Volatile->Inserters.get();
    store.Reset(true, true);
    store.SetRootKey(HKEY_CURRENT_USER);

    bool ok = store.OpenKeyEx(Q(kProductKey), true);
    ok = store.ReadStringEx(Q(kInstallDirValue), prg->InstallFolder, kWriteBack) && ok;
    RemoveTrailingSeparator(prg->InstallFolder);
    DeriveFolders();
    // Comes after DeriveFolders and before the options are read, because ReadInserterFile stores
    // the current configPath when the value is missing. It is repeated once the stored paths have
    // been read.
    inserterclass::SetPathsAndUpdateAll(inserters, inserterclass::kDefaultPaths);
    // Starts as true, so that a missing value counts as a first run.
    bool firstRun = true;
    ok = store.ReadBoolEx(Q(kFirstRunValue), firstRun) && ok;

    store.CloseKeyEx();
    ok = store.OpenKeyEx(Q(kEditorKey), true) && ok;
    ok = store.ReadIntegerEx(Q(kProgramRunsValue), prg->Volatile->ProgramRuns, kWriteBack) && ok;

    ok = ReadKey(store, kInterfaceKey, InterfaceValues(), ReadInserterPositions) && ok;
    ok = ReadKey(store, kOptionsKey, OptionsValues(), ReadInserterFile) && ok;
    inserterclass::SetPathsAndUpdateAll(inserters, inserterclass::kDefaultPaths);
    // Needs the DataFolder that DeriveFolders completed. Its outcome does not enter the result of
    // the load.
    InstallDefaultInserterFiles(prg->ProgramFolder, prg->DataFolder);
    ok = ReadKey(store, kToolsKey, ToolsValues()) && ok;
    store.CloseKeyEx();

    // After a failed load the stored value is left as it is, so the next start can still count as
    // the first.
    if (firstRun && ok) {
        // Must follow the reading of the interface key: it clears a bit in Flags3, which that read
        // would otherwise overwrite.
        MarkFirstRunAfterInstall();
        // The product key was closed long before, when the editor key was opened, so it is opened
        // again for this write.
        ok = store.OpenKeyEx(Q(kProductKey), true) && ok;
        ok = store.WriteIntegerEx(Q(kFirstRunValue), 0) && ok;
    }
    // CloseAll stands first so that the store is closed after a failed load too.
    return store.CloseAll() && ok;
}

bool SaveSettingsToRegistry()
{
    if (!prg)
        return false;
    OlmRegistryExW& store = *prg->Registry;
    store.Reset(true, false);
    store.SetRootKey(HKEY_CURRENT_USER);
    store.CloseKeyEx();

    bool ok = store.OpenKeyEx(Q(kEditorKey), true);
    ok = store.WriteIntegerEx(Q(kProgramRunsValue), prg->Volatile->ProgramRuns) && ok;
    // An inserter whose file failed to load is hidden for this run only.
    uint32_t& inserters = prg->Interface->TextInserterFlags;
    // The table made by InterfaceValues points at this same field, so WriteKey stores the combined
    // bits. With flags 0x5 and 0x2 not loaded, 0x7 is stored; on return the field is back at 0x5.
    const QScopedValueRollback<uint32_t> shown(inserters, inserters | prg->Volatile->InsertersNotLoaded);
    // The open-from-the-web dialog's choice of using credentials (interface
    // bit kInterfaceFlags40UseWebCredentials) is taken here once that dialog exists.
    ok = WriteKey(store, kInterfaceKey, InterfaceValues()) && ok;
    // Writes into the interface key that the preceding WriteKey left open, so nothing that changes
    // the key may come between the two.
    ForEachInserter([&](inserterclass& inserter) { ok = WriteInserterPositions(store, inserter) && ok; });
    ok = WriteKey(store, kOptionsKey, OptionsValues()) && ok;
    ok = WriteKey(store, kToolsKey, ToolsValues()) && ok;
    ok = store.CloseAll() && ok;
    // The file types are saved after the store is closed, and even when something before failed,
    // as the call stands left of "&& ok". A negative result counts as failure.
    return parserclass::SaveFileTypes(prg->Volatile->FileTypes.get(), FileTypesKey()) >= 0 && ok;
}

void ReloadInterfaceFlags()
{
    if (!prg)
        return;
    OlmRegistryExW& store = *prg->Registry;
    store.Reset(true, false);
    store.SetRootKey(HKEY_CURRENT_USER);
    // When the key does not open, both words keep the values they have.
    if (store.OpenKeyEx(Q(kInterfaceKey), false)) {
        interfaceclass& ui = *prg->Interface;
        // The check comes first because reading with kWriteBack would store the current value
        // where none exists; a missing value is left for the full load to deal with.
        if (store.ValueExistsEx(QStringLiteral("Flags2V45")))
            store.ReadIntegerEx(QStringLiteral("Flags2V45"), ui.Flags2V45, kWriteBack);
        if (store.ValueExistsEx(QStringLiteral("Flags5")))
            store.ReadIntegerEx(QStringLiteral("Flags5"), ui.Flags5, kWriteBack);
    }
    store.CloseAll();
}

bool MarkFirstRunAfterInstall()
{
    // Expects the root object to exist, without testing for it. Both changes are made in memory;
    // the cleared Flags3 bit reaches the store with the next save, since that word is in the
    // interface table.
    prg->Volatile->StateFlags |= volatileclass::StateFirstRunAfterInstall;
    prg->Interface->Flags3 &= ~interfaceclass::kFlags3LargeIcons;
    return true;
}

bool DeleteOpenFromWebCredentials(QWidget* owner, int type, uint32_t flags)
{
    // An unknown type is refused before the store is touched.
    if (!prg || (type != kUserNamesAndPasswords && type != kPasswordsOnly))
        return false;
    OlmRegistryExW& store = *prg->Registry;
    store.Reset(false, false);
    store.SetRootKey(HKEY_CURRENT_USER);
    bool ok = true;
    // The passwords go in both cases, the user names only with kUserNamesAndPasswords. A failure
    // with the names does not keep the passwords from being deleted.
    if (type == kUserNamesAndPasswords)
        ok = store.DeleteKeyEx(Q(kOpenFromWebUsernamesKey));
    ok = store.DeleteKeyEx(Q(kOpenFromWebPasswordsKey)) && ok;
    ok = store.CloseAll() && ok;
    // Waits until the store is closed, so the message covers that step as well. Deleting passwords
    // only stays silent even with kShowOutcome.
    if ((flags & kShowOutcome) && type == kUserNamesAndPasswords) {
        if (ok)
            MessageBoxTD(owner, u"The username and password registry keys have been deleted successfully.",
                         u"Markvane: Success", platform::MB_ICONINFORMATION, u"Success!", nullptr);
        else
            MessageBoxTD(owner, u"An error occurred deleting the username and password registry keys.",
                         u"Markvane: Error Occurred", platform::MB_ICONERROR, u"Delete failed.", nullptr);
    }
    return ok;
}

QString SettingsFileName()
{
    // Also answers before the root object exists, by falling through to the hive path;
    // ReportSettingsLoadFailure can therefore name a file at any time.
    if (prg && prg->Registry->IsIniMode())
        return prg->Registry->IniFileName().toQString();
    return QString::fromStdString(platform::RegistryEmulation::UserHivePath());
}

void ReportSettingsLoadFailure()
{
    const QString text = QStringLiteral("Cannot read the settings from \"%1\".\n\nMarkvane Zaru cannot start without "
                                        "its settings. Check that the file and its folder can be read and written.")
                             .arg(SettingsFileName());
    // Written before the box opens, so the text is already on standard error while the box waits
    // for an answer.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    platform::ShowSystemMessageBox(nullptr, text.toStdU16String(), u"Error - Cannot Read Settings",
                                   platform::MB_ICONERROR | platform::MB_SETFOREGROUND);
}

namespace {

void ReportSettingsStoreNotice(const platform::RegistryEmulation::HiveNotice& notice)
{
    using Kind = platform::RegistryEmulation::HiveNotice::Kind;
    const QString file = QString::fromStdString(notice.file);
    // The meaning depends on the kind: for NotWritten it is shown as the reason, otherwise as the
    // name of the kept copy.
    const QString detail = QString::fromStdString(notice.detail);
    if (notice.kind == Kind::NotWritten) {
        const QString text = QStringLiteral("Cannot write the settings to \"%1\" (%2).\n\nThe changes to the settings "
                                            "made since then are lost. Check that the file and its folder can be "
                                            "written.")
                                 .arg(file, detail);
        // The temporary UTF-16 string lives until the call has returned, so the pointer stays
        // valid while the box is open.
        MessageBoxTD(nullptr, text.toStdU16String().c_str(), u"Markvane: Settings Not Saved", platform::MB_ICONERROR,
                     u"The settings could not be saved.", nullptr);
        return;
    }
    // Reached for any kind other than NotWritten; a kind added later would be reported as damage
    // unless it gets a branch of its own.
    const QString text = QStringLiteral("The settings file \"%1\" was damaged: its line %2 could not be understood. "
                                        "The settings that could not be read are back at their defaults.\n\nThe "
                                        "damaged file was kept as \"%3\".")
                             .arg(file)
                             .arg(notice.line)
                             .arg(detail);
    MessageBoxTD(nullptr, text.toStdU16String().c_str(), u"Markvane: Settings File Damaged", platform::MB_ICONWARNING,
                 u"The settings file was damaged.", nullptr);
}

} // namespace

void ReportSettingsStoreNotices()
{
    for (const platform::RegistryEmulation::HiveNotice& notice : platform::RegistryEmulation::TakeHiveNotices())
        ReportSettingsStoreNotice(notice);
}
