/*
 * Checks how the root object starts: the folders it finds, registry or portable mode, and the
 * objects it makes for run-time state, interface, configuration and tools. The surroundings, such
 * as registry values, an INI file or a read-only hive, have to be ready before MakeRoot(), which
 * reads them. Only the test of the temporary folder builds a volatileclass by itself. Settings
 * that must outlast a run are checked through RestartProgram(), whose new root has to read them
 * back. Messages are collected in dialogs_ and boxes_, where the tests look them up.
 */
#include "editor/EditorTestSupport.h"
#include "support/StrStoreText.h"
#include "foundation/SettingsKeys.h"
#include "editor/SettingsRegistry.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "editor/volatileclass.h"
#include "platform/Exception.h"
#include "gui/PrinterSettings.h"

#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>

#include <sys/stat.h>

namespace {

void WriteUserValue(const char16_t* key, const QString& name, const QString& value)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QString::fromUtf16(key), true));
    registry.WriteString(name, value);
    registry.CloseKey();
}

// The placeholder text keeps an absent value apart from one that is stored empty, a difference the
// printer tests rely on.
QString UserString(const char16_t* key, const QString& name)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(QString::fromUtf16(key)) || !registry.ValueExists(name))
        return QStringLiteral("<missing>");
    return registry.ReadString(name);
}

} // namespace

using RootObject = EditorTest;

TEST_F(RootObject, FindsItsFoldersAndMakesTheSingletonsInRegistryMode)
{
    prgclass& root = MakeRoot();
    EXPECT_EQ(root.ProgramFolder.toQString(), ProgramFolder());
    EXPECT_EQ(root.InstallFolder.toQString(), ProgramFolder());
    EXPECT_TRUE(root.Drive.isEmpty());
    EXPECT_TRUE(root.IniFileName.isEmpty());
    EXPECT_FALSE(root.IsPortable());
    EXPECT_EQ(root.HasDataFolder, 1);
    EXPECT_EQ(Utf8(root.DataFolder), (dataHome_ / "Nortavel" / "Markvane Zaru" / "11.0").string());
    EXPECT_TRUE(root.Interface && root.Volatile && root.Config && root.Tools && root.CommandLock && root.Registry);
    EXPECT_FALSE(root.Registry->IsIniMode());
    EXPECT_TRUE(root.CommandLock->try_lock());
    EXPECT_TRUE(root.CommandLock->try_lock());   // the same thread takes it again
    root.CommandLock->unlock();
    root.CommandLock->unlock();
    EXPECT_TRUE(dialogs_.dialogs().empty());
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(RootObject, AppDataFolderNoneMeansNoDataFolderOfItsOwnAndOtherValuesAreIgnored)
{
    WriteUserValue(kProductKey, QStringLiteral("AppDataFolder"), QStringLiteral("NONE"));
    EXPECT_EQ(MakeRoot().HasDataFolder, 0);
    // Only NONE has a meaning here. A path is not taken over: the data folder is the usual one
    // again.
    WriteUserValue(kProductKey, QStringLiteral("AppDataFolder"), QStringLiteral("/somewhere/else"));
    prgclass& root = MakeRoot();
    EXPECT_EQ(root.HasDataFolder, 1);
    EXPECT_EQ(Utf8(root.DataFolder), (dataHome_ / "Nortavel" / "Markvane Zaru" / "11.0").string());
}

TEST_F(RootObject, AnIniFileBesideTheProgramTurnsOnPortableMode)
{
    WriteText(IniFile(), "");
    prgclass& root = MakeRoot();
    EXPECT_TRUE(root.IsPortable());
    EXPECT_TRUE(root.Registry->IsIniMode());
    EXPECT_EQ(Utf8(root.IniFileName), IniFile().string());
    EXPECT_EQ(Utf8(root.DataFolder), (programFolder_ / "PortableUserData").string());
    EXPECT_EQ(Utf8(root.Registry->FolderText()), programFolder_.string() + "/");
    // The file filters went to the INI file, nothing to the registry.
    EXPECT_NE(ReadText(IniFile()).find("[HCU_Software\\Nortavel\\Markvane Zaru v6\\Editor\\Shell\\FileFilters]"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(UserHive()));
}

TEST_F(RootObject, AReadOnlyIniFileTurnsPortableModeOffWithOneMessage)
{
    WriteText(IniFile(), "");
    // Mode 0444 takes away every write permission, though a process running as root is not held
    // back by it.
    chmod(IniFile().c_str(), 0444);
    prgclass& root = MakeRoot();
    EXPECT_FALSE(root.IsPortable());
    EXPECT_FALSE(root.Registry->IsIniMode());
    // The data folder stays the portable one although portable mode is off, so the mode cannot be
    // told from the folder.
    EXPECT_EQ(Utf8(root.DataFolder), (programFolder_ / "PortableUserData").string());
    int turningOff = 0;
    for (const RecordedMessageBox& box : boxes_.boxes()) {
        if (box.caption != u"Error - Turning Portable Mode Off")
            continue;
        ++turningOff;
        EXPECT_EQ(box.text, u"Cannot use \"" + IniFile().u16string() +
                                u"\". Is the file read-only?\n\nTurning portable mode off.");
        EXPECT_EQ(box.style, platform::MB_ICONERROR);
    }
    EXPECT_EQ(turningOff, 1);
}

TEST_F(RootObject, TheRunTimeStateStartsWithItsFlagsNamesAndInserters)
{
    volatileclass& state = *MakeRoot().Volatile;
    EXPECT_EQ(state.StateFlags, volatileclass::StateConstructing);
    EXPECT_EQ(state.ConfigHandle, -1);
    EXPECT_EQ(Utf8(state.EngineLibraryName), "zovvalidatorliteV110.dll");
    EXPECT_EQ(Utf8(state.EngineLibraryFallbackName), "zovvalidator.dll");
    EXPECT_EQ(state.OSVersion.dwMajorVersion, 10u);
    EXPECT_FALSE(state.TempFolder.isEmpty());
    // No trailing slash is allowed unless the folder is the root / itself, whose length is 1.
    EXPECT_FALSE(state.TempFolder.endsWithCaseSensitive(u"/") && state.TempFolder.getLength() > 1);
    struct Expected {
        int32_t type, left, top;
        const char* caption;
        const char* toolbar;
        const char* key;
    };
    const Expected expected[] = {
        {1, 100, 10, "HTML Inserter", "TagInserterMenuSPX", "TagInserter"},
        {2, 150, 20, "CSS Inserter", "CSSInserterMenuSPX", "CSSInserter"},
        {8192, 200, 30, "User Inserter", "UserInserterMenuSPX", "UserInserter"},
        {16384, 250, 40, "JavaScript Inserter", "JavaScriptInserterMenuSPX", "JavaScriptInserter"},
        {4096, 300, 50, "PHP Inserter", "PHPInserterMenuSPX", "PHPInserter"},
    };
    ASSERT_EQ(state.Inserters->getCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const auto* inserter = state.Inserters->itemAs<inserterclass>(i);
        EXPECT_EQ(inserter->type, expected[i].type);
        EXPECT_EQ(inserter->left, expected[i].left);
        EXPECT_EQ(inserter->top, expected[i].top);
        EXPECT_EQ(inserter->width, 300);
        EXPECT_EQ(Utf8(inserter->caption), expected[i].caption);
        EXPECT_EQ(Utf8(inserter->toolbarName), expected[i].toolbar);
        EXPECT_EQ(Utf8(inserter->keyName), expected[i].key);
        EXPECT_EQ(inserter->list, state.Inserters.get());
    }
    // A kind without a text gives an empty string and not null, from which std::u16string could
    // not be built.
    for (int kind : {0, 4})
        EXPECT_EQ(std::u16string(volatileclass::EmptyPanelText(kind)), u"");
    EXPECT_EQ(std::u16string(volatileclass::EmptyPanelText(volatileclass::kLinksPanel)),
              u"You must first validate the document (F6 or click here) to extract the links.");
}

TEST_F(RootObject, AMissingTemporaryFolderIsReportedAndStartUpGoesOn)
{
    // The constructor reads TMPDIR, so the variable is set just around it and removed again at
    // once; later tests in the process would otherwise see the missing folder.
    setenv("TMPDIR", (root_ / "no-such-folder").c_str(), 1);
    volatileclass state;
    unsetenv("TMPDIR");
    EXPECT_EQ(Utf8(state.TempFolder), (root_ / "no-such-folder").string());
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    const platform::DialogDescription& dialog = dialogs_.dialogs()[0];
    EXPECT_EQ(dialog.caption, QStringLiteral("Markvane: Temporary Folder Does Not Exist"));
    EXPECT_EQ(dialog.instruction.toStdString(),
              "The temporary folder \"" + (root_ / "no-such-folder").string() + "\" does not exist.");
    EXPECT_EQ(dialog.content, QStringLiteral("This may cause miscellaneous problems and should be fixed."));
    EXPECT_EQ(dialog.icon, platform::MB_ICONERROR);
}

TEST_F(RootObject, ParkedObjectsAreFreedAndFatalQuitLeavesOnlyQuit)
{
    volatileclass& state = *MakeRoot().Volatile;
    // A QPointer becomes null when its object is destroyed, so isNull() below proves that
    // ClearWebInfoLists() deleted the parked object.
    QPointer<QObject> parked = new QObject;
    state.RetiredObjects.push(parked.data());
    state.ClearWebInfoLists();
    EXPECT_TRUE(parked.isNull());

    // Something for FatalQuit() to throw away: the queue then holds -Quit alone.
    state.CommandQueue.addStringEx2(u"a.htm", StringArrayStoreW::PtrWideText, nullptr, 0);
    state.FatalQuit();
    ASSERT_EQ(state.CommandQueue.getCount(), 1u);
    EXPECT_EQ(Utf8(state.CommandQueue.getEntry(0)->getText()), "-Quit");
    EXPECT_TRUE(state.StateFlags & volatileclass::StateFatalQuit);
}

TEST_F(RootObject, PrinterSettingsAreStoredAndCorruptOnesGiveWayToTheDefaults)
{
    volatileclass& state = *MakeRoot().Volatile;
    state.SavePrinterSettingsNow();   // no printer made yet: nothing is written
    EXPECT_EQ(UserString(kOptionsKey, QStringLiteral("PrinterOptionsV1101")), QStringLiteral("<missing>"));

    // The first call makes the printer with its defaults, among them a left margin of half an
    // inch; from then on there is something to save.
    PrinterSettings& printer = state.GetPrinter();
    EXPECT_EQ(printer.footerTemplate, QStringLiteral("Page [Page] of [PagesCount] - [Title]"));
    EXPECT_DOUBLE_EQ(printer.printer().pageLayout().margins(QPageLayout::Inch).left(), 0.5);
    printer.printer().setPageOrientation(QPageLayout::Landscape);
    printer.footerTemplate = QStringLiteral("[Title]");
    state.SavePrinterSettingsNow();

    // A new start has to get both values from the registry, since nothing else carries them over.
    volatileclass& next = *RestartProgram().Volatile;
    EXPECT_EQ(next.GetPrinter().printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(next.GetPrinter().footerTemplate, QStringLiteral("[Title]"));

    WriteUserValue(kOptionsKey, QStringLiteral("PrinterOptionsV1101"), QStringLiteral("TPF0 not ours"));
    volatileclass& corrupt = *RestartProgram().Volatile;
    EXPECT_EQ(corrupt.GetPrinter().footerTemplate, QStringLiteral("Page [Page] of [PagesCount] - [Title]"));
    // The unreadable value has been emptied but not removed; an absent one would come back as the
    // placeholder of UserString().
    EXPECT_EQ(UserString(kOptionsKey, QStringLiteral("PrinterOptionsV1101")), QString());
}

TEST_F(RootObject, CorruptPrinterSettingsThatCannotBeEmptiedAreReadOnlyOnce)
{
    WriteUserValue(kOptionsKey, QStringLiteral("PrinterOptionsV1101"), QStringLiteral("{broken"));
    // Comes after the write, which it would otherwise prevent. With the hive read-only the bad
    // value cannot be emptied and is still there after GetPrinter(), so code that read again until
    // the value was good would never end.
    ForceReadOnly("HKCU");
    volatileclass& state = *MakeRoot().Volatile;
    EXPECT_EQ(state.GetPrinter().footerTemplate, QStringLiteral("Page [Page] of [PagesCount] - [Title]"));
    EXPECT_EQ(UserString(kOptionsKey, QStringLiteral("PrinterOptionsV1101")), QStringLiteral("{broken"));
}

TEST_F(RootObject, WindowDefaultsFollowTheScreen)
{
    interfaceclass& ui = *MakeRoot().Interface;
    // Here the second rectangle gives the size: 1024 - 2 * 20 = 984 wide and 740 - 2 * 20 = 700
    // high.
    ui.SetWindowDefaults(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740));
    EXPECT_EQ((std::vector<int>{ui.MainFormLeft, ui.MainFormTop, ui.MainFormWidth, ui.MainFormHeight}),
              (std::vector<int>{20, 20, 984, 700}));
    // On the small screen the margin is 10 and the first rectangle counts: 800 - 2 * 10 = 780 and
    // 600 - 2 * 10 = 580, where the second would give 550.
    ui.SetWindowDefaults(QRect(0, 0, 800, 600), QRect(0, 0, 800, 570));
    EXPECT_EQ((std::vector<int>{ui.MainFormLeft, ui.MainFormTop, ui.MainFormWidth, ui.MainFormHeight}),
              (std::vector<int>{10, 10, 780, 580}));
}

TEST_F(RootObject, BuiltInFileFiltersComeFirstAndWebFilesIsTheDefault)
{
    interfaceclass& ui = *MakeRoot().Interface;
    ASSERT_EQ(ui.FileFilters.getCount(), 16u);
    EXPECT_EQ(Utf8(ui.FileFilters.getEntry(0)->getText()), "All Files (*.*)");
    // Counted from 1, unlike the list itself, where the web files stand at index 13.
    EXPECT_EQ(ui.DefaultFilterIndex, 14);
    EXPECT_TRUE(ui.FileFilter.toQString().startsWith(
        QStringLiteral("All Files (*.*)|*.*|C/C++ Files (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|")));
    // Each filter adds a name and its patterns, so 16 filters make 32 parts with 31 bars between
    // them.
    EXPECT_EQ(ui.FileFilter.toQString().count(u'|'), 31);
}

TEST_F(RootObject, StoredFiltersKeepTheirSpellingAndUserFiltersStayBehindTheBuiltInOnes)
{
    // The web files line takes over the built-in entry at index 13 and keeps its own spelling. The
    // other two follow the 16 built-in filters at 16 and 17, which makes 18, although String0
    // comes first in the hive.
    WriteText(UserHive(), "REGHIVE 1\n"
                          "[Software\\Nortavel\\Markvane Zaru v6\\Editor\\Shell\\FileFilters]\n"
                          "\"String0\"=\"My Files (*.my)\"\n"
                          "\"String1\"=\"web files (*.htm)\"\n"
                          "\"String2\"=\"No patterns\"\n");
    Restart();
    interfaceclass& ui = *MakeRoot().Interface;
    ASSERT_EQ(ui.FileFilters.getCount(), 18u);
    EXPECT_EQ(Utf8(ui.FileFilters.getEntry(13)->getText()), "web files (*.htm)");
    EXPECT_EQ(Utf8(ui.FileFilters.getEntry(16)->getText()), "My Files (*.my)");
    EXPECT_EQ(Utf8(ui.FileFilters.getEntry(17)->getText()), "No patterns");
    EXPECT_EQ(ui.DefaultFilterIndex, 14);
    // An entry without patterns in brackets stays in the list but is left out of the filter text,
    // which therefore ends with My Files.
    EXPECT_FALSE(ui.FileFilter.toQString().contains(QStringLiteral("No patterns")));
    EXPECT_TRUE(ui.FileFilter.toQString().endsWith(QStringLiteral("|My Files (*.my)|*.my")));
}

TEST_F(RootObject, FileFiltersThatCannotBeStoredEndTheProgramAtTheFirstIdleCall)
{
    // The file filters are written while the root is made. When that fails, the end is only
    // prepared: the flag is set and -Quit waits in the queue until it is processed.
    ForceReadOnly("HKCU");
    volatileclass& state = *MakeRoot().Volatile;
    EXPECT_TRUE(state.StateFlags & volatileclass::StateFatalQuit);
    ASSERT_EQ(state.CommandQueue.getCount(), 1u);
    EXPECT_EQ(Utf8(state.CommandQueue.getEntry(0)->getText()), "-Quit");
}

TEST_F(RootObject, TheConfigurationCopiesEveryField)
{
    prgclass& root = MakeRoot();
    prgconfigclass copy;
    copy.EditorFlags40 = 0x400;
    copy.EditorFont.name.setString(u"Mono");
    copy.EditorFont.style = FontDescription::kItalic;
    copy.NoExtensionFileTypeID.setString(u"html");
    root.Config->Assign(copy);
    EXPECT_EQ(root.Config->EditorFlags40, 0x400u);
    EXPECT_EQ(Utf8(root.Config->EditorFont.name), "Mono");
    EXPECT_EQ(root.Config->EditorFont.style, FontDescription::kItalic);
    EXPECT_EQ(Utf8(root.Config->NoExtensionFileTypeID), "html");
    // Not set on the copy above, so html is the default that the copy brought along.
    EXPECT_EQ(Utf8(root.Config->DefaultFileExtension), "html");
    EXPECT_EQ(root.Tools->ToolFlags40, 0x3fff0001u);
}
