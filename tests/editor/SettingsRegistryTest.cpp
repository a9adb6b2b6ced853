/*
 * Checks how the program's settings travel between the objects under the root and their store,
 * which is the registry or, in portable mode, an ini file. A single visitor names the stored
 * fields with a sample value for each; one caller writes the samples and another compares them, so
 * a round trip is set, save, restart, load, compare. Other tests put single values into the store
 * through TRegistry, restart and look at what the load makes of them. The order matters: the store
 * is prepared before the load that should see it.
 */
#include "editor/SettingsRegistry.h"

#include "editor/EditorTestSupport.h"
#include "foundation/SettingsKeys.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "editor/volatileclass.h"
#include "platform/MemIniFile.h"

#include <QStringList>

#include <functional>

namespace {

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

QStringList UserValueNames(const char16_t* key) { return StoredValueNames(Q(key)); }

// A missing key and a missing value both give nullopt, so a comparison with a number fails instead
// of passing on a zero that was never stored.
std::optional<int32_t> UserInteger(const char16_t* key, const QString& name)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(Q(key)) || !registry.ValueExists(name))
        return std::nullopt;
    return registry.ReadInteger(name);
}

// ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper; the
// calling test is marked as failed but runs on.
void WriteUserInteger(const char16_t* key, const QString& name, int32_t value)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Q(key), true));
    registry.WriteInteger(name, value);
}

// Gives every stored field of the settings records a value unlike its
// default, or checks that the fields hold those values.
void VisitStoredFields(prgclass& root, const std::function<void(int32_t&, int32_t)>& number,
                       const std::function<void(uint32_t&, uint32_t)>& word,
                       const std::function<void(StrStoreW&, const char16_t*)>& text)
{
    interfaceclass& ui = *root.Interface;
    prgconfigclass& config = *root.Config;
    toolsclass& tools = *root.Tools;
    number(ui.MainFormTop, 31);
    number(ui.MainFormLeft, 32);
    number(ui.MainFormWidth, 633);
    number(ui.MainFormHeight, 434);
    text(ui.PrintPreviewFormPosition, u"1,4,1,2,3,4,");
    text(ui.EditorSearchDlgOptions, u"1,4,0,1,0,3,");
    text(ui.EditorOptionsFormPosition, u"1,4,5,6,7,8,");
    number(ui.HorzSplit1Position, 222);
    number(ui.DragDropWindowTop, 41);
    number(ui.DragDropWindowLeft, 42);
    text(ui.OpenFromWebProgressFormPosition, u"1,4,9,9,9,9,");
    // With its top bit set, this word is negative as a signed 32-bit number, the type in which
    // TRegistry hands integers over here. It must come back with the same bits.
    word(ui.InterfaceFlags40, 0x80000401);
    word(ui.Flags2V45, 0x10000000);
    word(ui.Flags3, 0x40);
    word(ui.Flags4, 0xffffffff);
    word(ui.Flags5, 0x100);
    word(ui.TipFlags, 0x2);
    number(ui.TipCurrentIndex, 5);
    // TipFormPosition is no member of root and keeps its text over a restart. A test has to clear
    // it before the load, or the check would pass on what SetSample left behind.
    text(TipFormPosition, u"1,5,1,2,3,4,0,");
    word(ui.TextInserterFlags, 0x1003);
    number(ui.QuickUpdateCheckLastDate_liteV110, 40000);
    text(ui.QuickUpdateCheckLastMessage_liteV110, u"1::Up to date");
    // These config fields are stored under kInterfaceKey, among the interface values, and not
    // under kOptionsKey; kInterfaceWriteOrder shows their places.
    number(config.RightMargin, 100);
    number(config.TabWidth, 8);
    number(config.IndentWidth, 2);
    text(ui.LastOpenFileFolder, u"/home/u/open");
    text(ui.LastSaveFileFolder, u"/home/u/save");
    text(config.EditorFont.name, u"DejaVu Sans Mono");
    number(config.EditorFont.size, 13);
    word(config.EditorFont.style, FontDescription::kBold | FontDescription::kUnderline);
    word(config.EditorBackgroundColor, 0x101010);
    word(config.EditorSelectedLineBgColor, 0x202020);
    word(config.EditorFocusLineBgColor, 0x303030);
    number(config.EditorFocusTime, 900);
    word(config.EditorFontColor, 0x404040);
    word(config.EditorLineNumberColor, 0x505050);
    text(ui.ResultsWindowFontName, u"Sans");
    number(ui.EditorMaxLineLengthToParse, 5000);
    word(config.EditorFlags40, 0x400);
    word(config.PrintFlags, 0x7);
    text(config.DefaultFileExtension, u"xhtml");
    text(config.NoExtensionFileTypeID, u"txt");
    number(config.DocChangeAction, 3);
    number(config.SaveFileFormat, 1);
    // Zero differs from the default 0x3fff0001, so this also shows that a stored 0 is not taken
    // for a missing value.
    word(tools.ToolFlags40, 0x0);
    number(tools.DefaultDragAndDropTool, 4);
    text(tools.LastToolFile, u"/home/u/tool.htm");
    text(tools.LastValidateToolFile, u"/home/u/valid.htm");
    // ProgramRuns is in none of the three name lists checked after the save, so only the read-back
    // covers it.
    number(root.Volatile->ProgramRuns, 12);
    PointerArrayManagerW& inserters = *root.Volatile->Inserters;
    // Adding the index gives each inserter its own numbers, so two swapped inserters would be
    // noticed: the one at index 4 gets 504, 604 and 704. Their names close kInterfaceWriteOrder,
    // three for each inserter.
    for (uint32_t i = 0; i < inserters.getCount(); ++i) {
        auto* inserter = inserters.itemAs<inserterclass>(i);
        number(inserter->top, 500 + int32_t(i));
        number(inserter->left, 600 + int32_t(i));
        number(inserter->width, 700 + int32_t(i));
    }
}

// Writes through the references the visitor passes. ExpectSample walks the same list, so a newly
// stored field is added once in VisitStoredFields, and its name in the expected list of its key.
void SetSample(prgclass& root)
{
    VisitStoredFields(
        root, [](int32_t& field, int32_t value) { field = value; }, [](uint32_t& field, uint32_t value) { field = value; },
        [](StrStoreW& field, const char16_t* value) { field.setString(value); });
}

void ExpectSample(prgclass& root)
{
    VisitStoredFields(
        root, [](int32_t& field, int32_t value) { EXPECT_EQ(field, value); },
        [](uint32_t& field, uint32_t value) { EXPECT_EQ(field, value); },
        [](StrStoreW& field, const char16_t* value) { EXPECT_EQ(field.toQString(), Q(value)); });
}

// Compared as a whole list, so a missing, additional or moved name fails the test.
const QStringList kInterfaceWriteOrder = {
    "MainFormTop", "MainFormLeft", "MainFormWidth", "MainFormHeight", "PrintPreviewFormPosition",
    "EditorSearchDlgOptions", "EditorOptionsFormPosition", "HorzSplit1Position", "DragDropWindowTop",
    "DragDropWindowLeft", "OpenFromWebProgressFormPosition", "Flags40", "Flags2V45", "Flags3", "Flags4", "Flags5",
    "TipFlags", "TipCurrentIndex", "TipFormPosition", "TextInserterFlags", "QuickUpdateCheckLastDate_liteV110",
    "QuickUpdateCheckLastMessage_liteV110", "RightMargin", "TabWidth", "IndentWidth", "LastOpenFileFolder",
    "LastSaveFileFolder", "EditorFontName", "EditorFontSize", "EditorFontStyle", "EditorBackgroundColor",
    "EditorSelectedLineBgColor", "EditorFocusLineBgColor", "EditorFocusTime", "EditorFontColor",
    "EditorLineNumberColor", "ResultsWindowFontName", "EditorMaxLineLengthToParse", "TagInserterTop",
    "TagInserterLeft", "TagInserterWidth", "CSSInserterTop", "CSSInserterLeft", "CSSInserterWidth", "UserInserterTop",
    "UserInserterLeft", "UserInserterWidth", "JavaScriptInserterTop", "JavaScriptInserterLeft",
    "JavaScriptInserterWidth", "PHPInserterTop", "PHPInserterLeft", "PHPInserterWidth"};

} // namespace

using Settings = EditorTest;

TEST_F(Settings, TheFirstRunWritesTheDefaultsAndMarksItself)
{
    prgclass& root = MakeRoot();
    ASSERT_TRUE(LoadSettingsFromRegistry());
    EXPECT_TRUE(root.Volatile->StateFlags & volatileclass::StateFirstRunAfterInstall);
    EXPECT_EQ(root.Interface->Flags3 & interfaceclass::kFlags3LargeIcons, 0u);
    EXPECT_EQ(UserInteger(kProductKey, QStringLiteral("FirstTimeAfterInstallEditorV110")), 0);
    EXPECT_EQ(root.Volatile->NormalBoundsValid, 1);
    // Element 2 of NormalBounds is the width of the main window.
    EXPECT_EQ(root.Volatile->NormalBounds[2], root.Interface->MainFormWidth);
    EXPECT_EQ(root.Config->EditorFont.name.toQString(), QStringLiteral("Courier New"));  // no Consolas here
    EXPECT_EQ(root.Config->EditorFont.size, 10);
    EXPECT_EQ(root.Config->SaveFileFormat, prgconfigclass::kLineBreaksLf);   // this system's line break
    // Read with write-back, though the save never writes them.
    EXPECT_EQ(UserInteger(kInterfaceKey, QStringLiteral("QuickUpdateCheckDays")), 7);
    EXPECT_EQ(UserInteger(kInterfaceKey, QStringLiteral("EditorPreciseScrollbarsMaxSize")), 200000);
    // No save has run yet: the load itself has stored these default words.
    EXPECT_EQ(UserInteger(kInterfaceKey, QStringLiteral("Flags40")), 0x2dc2018f);
    EXPECT_EQ(UserInteger(kOptionsKey, QStringLiteral("Flags40")), 0x3ff003fd);
    EXPECT_EQ(UserInteger(kToolsKey, QStringLiteral("Flags40")), 0x3fff0001);
    // Paths are not written back when missing.
    EXPECT_FALSE(UserValueNames(kToolsKey).contains(QStringLiteral("LastToolFile")));

    EXPECT_EQ(root.Volatile->DocumentationFolder.toQString(), ProgramFolder() + QStringLiteral("/Documentation"));
    const QString inserterFile = root.DataFolder.toQString() + QStringLiteral("/taginsertercfg.txt");
    EXPECT_EQ(root.Volatile->Inserters->itemAs<inserterclass>(0)->configPath.toQString(), inserterFile);

    // The marker written by the first load is enough to make the next start an ordinary one,
    // without a save in between. From here on the reference root is stale, which is why the check
    // below goes through prg.
    RestartProgram();
    ASSERT_TRUE(LoadSettingsFromRegistry());
    EXPECT_FALSE(prg->Volatile->StateFlags & volatileclass::StateFirstRunAfterInstall);
}

TEST_F(Settings, EveryValueIsReadBackAfterTheSaveInItsOrder)
{
    // No load comes before this save. A load would also store values such as QuickUpdateCheckDays,
    // and the lists of names below would no longer match.
    prgclass& root = MakeRoot();
    SetSample(root);
    ASSERT_TRUE(SaveSettingsToRegistry());
    EXPECT_EQ(UserValueNames(kInterfaceKey), kInterfaceWriteOrder);
    EXPECT_EQ(UserValueNames(kOptionsKey),
              (QStringList{"Flags40", "PrintFlags", "DefaultFileExtension", "NoExtensionFileTypeID", "DocChangeAction",
                           "SaveFileFormat"}));
    EXPECT_EQ(UserValueNames(kToolsKey),
              (QStringList{"Flags40", "DefaultDragAndDropTool", "LastToolFile", "LastValidateToolFile"}));

    prgclass& next = RestartProgram();
    TipFormPosition.clear();   // outlives the root object
    ASSERT_TRUE(LoadSettingsFromRegistry());
    ExpectSample(next);
}

TEST_F(Settings, StoredValuesOutsideTheirRangeAreCorrected)
{
    WriteUserInteger(kInterfaceKey, QStringLiteral("EditorMaxLineLengthToParse"), 10);
    WriteUserInteger(kInterfaceKey, QStringLiteral("QuickUpdateCheckDays"), -5);
    prgclass& root = RestartProgram();
    ASSERT_TRUE(LoadSettingsFromRegistry());
    EXPECT_EQ(root.Interface->EditorMaxLineLengthToParse, 256);
    EXPECT_EQ(root.Interface->QuickUpdateCheckDays, 0);
    // The save stores the corrected 256 over the 10. It does not write QuickUpdateCheckDays, so
    // the -5 remains in the store and is corrected to 0 only in memory, at the load.
    ASSERT_TRUE(SaveSettingsToRegistry());
    EXPECT_EQ(UserInteger(kInterfaceKey, QStringLiteral("EditorMaxLineLengthToParse")), 256);
    EXPECT_EQ(UserInteger(kInterfaceKey, QStringLiteral("QuickUpdateCheckDays")), -5);
}

TEST_F(Settings, WithoutADataFolderTheInstallationFolderServes)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Q(kProductKey), true));
    // The word none stands for no data folder. The load then uses the installation folder in its
    // place, without the trailing slash, and leaves the user's template folder empty.
    registry.WriteString(QStringLiteral("AppDataFolder"), QStringLiteral("none"));
    registry.WriteString(QStringLiteral("InstallDirV110"), QStringLiteral("/opt/zaru/"));
    registry.CloseKey();
    prgclass& root = RestartProgram();
    ASSERT_TRUE(LoadSettingsFromRegistry());
    EXPECT_EQ(root.InstallFolder.toQString(), QStringLiteral("/opt/zaru"));
    EXPECT_EQ(root.DataFolder.toQString(), QStringLiteral("/opt/zaru"));
    EXPECT_TRUE(root.Volatile->UserTemplateFolder.isEmpty());
    EXPECT_EQ(root.Volatile->AllUsersTemplateFolder.toQString(), QStringLiteral("/opt/zaru/NewTemplates"));
    EXPECT_EQ(root.Volatile->Inserters->itemAs<inserterclass>(4)->configPath.toQString(),
              QStringLiteral("/opt/zaru/phpinsertercfg.txt"));
}

TEST_F(Settings, PortableModeKeepsEverythingInTheIniFileBesideTheProgram)
{
    // An empty ini file is enough to switch to portable mode. It has to be there before the root
    // is made and the settings are loaded.
    WriteText(IniFile(), "");
    prgclass& root = MakeRoot();
    ASSERT_TRUE(LoadSettingsFromRegistry());   // writes the defaults and the first-run marker
    SetSample(root);
    ASSERT_TRUE(SaveSettingsToRegistry());

    const std::string ini = ReadText(IniFile());
    // The registry path becomes the section name, with HCU_ in front for the user's hive. The
    // marker below comes from the load, MainFormTop from the save.
    EXPECT_NE(ini.find("[HCU_Software\\Nortavel\\Markvane Zaru v6\\Editor\\Interface]"), std::string::npos);
    EXPECT_NE(ini.find("FirstTimeAfterInstallEditorV110=0"), std::string::npos);
    EXPECT_NE(ini.find("MainFormTop=31"), std::string::npos);
    // The hive file used outside portable mode must not even be created.
    EXPECT_FALSE(std::filesystem::exists(UserHive()));

    prgclass& next = RestartProgram();
    ASSERT_TRUE(next.IsPortable());
    TipFormPosition.clear();
    ASSERT_TRUE(LoadSettingsFromRegistry());
    ExpectSample(next);
    EXPECT_FALSE(next.Volatile->StateFlags & volatileclass::StateFirstRunAfterInstall);
}

TEST_F(Settings, APathInTheProgramFolderIsStoredWithThePlaceholderInPortableMode)
{
    WriteText(IniFile(), "");
    prgclass& root = MakeRoot();
    // In the ini file the program folder is replaced by **: and the slash becomes a backslash. The
    // load turns both back, using the folder the program is in at that time.
    root.Interface->LastOpenFileFolder = StrStoreW(ProgramFolder() + QStringLiteral("/docs"));
    ASSERT_TRUE(SaveSettingsToRegistry());
    EXPECT_NE(ReadText(IniFile()).find("LastOpenFileFolder=**:\\docs"), std::string::npos);
    prgclass& next = RestartProgram();
    ASSERT_TRUE(LoadSettingsFromRegistry());
    EXPECT_EQ(next.Interface->LastOpenFileFolder.toQString(), ProgramFolder() + QStringLiteral("/docs"));
}

TEST_F(Settings, ASettingsHiveThatCannotBeWrittenFailsTheLoad)
{
    // Loading writes as well, for instance defaults and the first-run marker, so a read-only hive
    // makes the load itself fail. The message is a separate step, and it names the hive file.
    ForceReadOnly("HKCU");
    MakeRoot();
    EXPECT_FALSE(LoadSettingsFromRegistry());
    ReportSettingsLoadFailure();
    // Stops the test here if no box was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(boxes_.boxes().empty());
    const RecordedMessageBox& box = boxes_.boxes().back();
    EXPECT_EQ(box.caption, u"Error - Cannot Read Settings");
    EXPECT_NE(box.text.find(UserHive().u16string()), std::u16string::npos);
}

TEST_F(Settings, TheEarlyReadTakesOnlyTheTwoStartUpWords)
{
    WriteUserInteger(kInterfaceKey, QStringLiteral("Flags2V45"), 0x10000000);
    WriteUserInteger(kInterfaceKey, QStringLiteral("Flags5"), 0x100);
    // Stored only to show that it is not read: the early read leaves Flags3 at its default,
    // 0x3fffcbf1, and not at 1.
    WriteUserInteger(kInterfaceKey, QStringLiteral("Flags3"), 0x1);
    prgclass& root = RestartProgram();
    ReloadInterfaceFlags();
    EXPECT_EQ(root.Interface->Flags2V45, 0x10000000u);
    EXPECT_EQ(root.Interface->Flags5, 0x100u);
    EXPECT_EQ(root.Interface->Flags3, 0x3fffcbf1u);
}

TEST_F(Settings, StoredWebCredentialsAreDeletedByType)
{
    const char16_t* users = kOpenFromWebUsernamesKey;
    const char16_t* passwords = kOpenFromWebPasswordsKey;
    // One value is enough to bring a key into being, which is what the checks look for.
    const auto store = [&] {
        WriteUserInteger(users, QStringLiteral("Version"), 0);
        WriteUserInteger(passwords, QStringLiteral("Version"), 0);
    };
    const auto exists = [](const char16_t* key) { return TRegistry().KeyExists(QStringLiteral("\\") + Q(key)); };
    store();
    MakeRoot();
    EXPECT_TRUE(DeleteOpenFromWebCredentials(nullptr, kPasswordsOnly, kShowOutcome));
    EXPECT_TRUE(exists(users));
    EXPECT_FALSE(exists(passwords));
    EXPECT_TRUE(dialogs_.dialogs().empty());   // type 2 is silent

    // The first deletion took the passwords key away, so both keys are put back before the second
    // type is tried.
    store();
    EXPECT_TRUE(DeleteOpenFromWebCredentials(nullptr, kUserNamesAndPasswords, kShowOutcome));
    EXPECT_FALSE(exists(users));
    // Exactly one dialog after two calls: deleting only the passwords showed none, even with
    // kShowOutcome.
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, QStringLiteral("Markvane: Success"));
    EXPECT_EQ(dialogs_.dialogs()[0].instruction, QStringLiteral("Success!"));
    EXPECT_EQ(dialogs_.dialogs()[0].icon, platform::MB_ICONINFORMATION);
}
