// File associations in the emulated registry and on the desktop (desktop
// entry, mimeapps.list as xdg-mime reads it), and the View Source editor keys.

#include "editor/DesktopAssociations.h"
#include "editor/EditorTestSupport.h"
#include "editor/MainFormServices.h"
#include "editor/ShellIntegration.h"
#include "editor/SourceViewer.h"
#include "editor/volatileclass.h"
#include "foundation/SettingsKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// A list owned by other programs: a comment line, two defaults and a removed association. It has
// no [Added Associations] group, so adding has to append one, and it is compared byte for byte
// after a removal, comment and blank line included.
constexpr char kOtherDefaults[] = "# kept as it is\n"
                                  "[Default Applications]\n"
                                  "image/png=viewer.desktop;\n"
                                  "text/html=browser.desktop;\n"
                                  "\n"
                                  "[Removed Associations]\n"
                                  "text/css=viewer.desktop;\n";
// The two spaces before the switch count, because the commands are compared as whole strings. The
// path is the stored folder "/opt/zaru/" joined with the program name "zoveditor".
constexpr char kValidateCommand[] = "\"/opt/zaru/zoveditor\"  -v \"%1\"";
constexpr char kEditCommand[] = "\"/opt/zaru/zoveditor\"  -o \"%1\"";
constexpr char16_t kEditorName[] = u"SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name";
// The same key under Wow6432Node. The tests expect it to be written only where that node exists
// already.
constexpr char16_t kWowEditorName[] =
    u"SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name";

QString ShellQ(const char* text) { return QString::fromUtf8(text); }
QString ShellQ(const char16_t* text) { return QString::fromUtf16(text); }

// A value of a key; nullopt when the key or the value is missing.
std::optional<std::string> ShellValue(HKEY root, const QString& key, const QString& name = QString())
{
    // A registry object of its own leaves root key and flags of the shared prg->Registry alone,
    // which some tests compare before and after a call.
    TRegistry registry;
    registry.SetRootKey(root);
    // Testing ValueExists before reading keeps a missing value (nullopt) apart from one stored
    // empty (""). The source viewer tests depend on that difference. An empty name means the
    // default value of the key.
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return std::nullopt;
    return registry.ReadString(name).toStdString();
}

// Reads the default value of a key given relative to Software\Classes of the current user, such as
// "mypages\shell\EditZOVLite\command".
std::optional<std::string> ClassValue(const char* key)
{
    return ShellValue(HKEY_CURRENT_USER, "Software\\Classes\\" + ShellQ(key));
}

void WriteShellValue(HKEY root, const QString& key, const QString& name, const QString& value)
{
    TRegistry registry;
    registry.SetRootKey(root);
    // The second argument lets the key be created, so tests can seed paths that do not exist yet.
    // A failing ASSERT leaves only this helper: the calling test records the failure and runs on.
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, value);
}

// Asks for the key itself, so a key left behind without values is still found. Removal has to take
// the keys away, not just their values.
bool ShellKeyExists(HKEY root, const QString& key)
{
    TRegistry registry;
    registry.SetRootKey(root);
    return registry.KeyExists(key);
}

// Lists the captions in the order the dialogs were shown, so a single comparison checks their
// number, their order and which ones they were.
std::vector<std::string> Captions(const DialogRecorder& recorder)
{
    std::vector<std::string> captions;
    for (const platform::DialogDescription& dialog : recorder.dialogs())
        captions.push_back(dialog.caption.toStdString());
    return captions;
}

// Supplies a real widget as the main window, so a test can check that a dialog is owned by
// &form.window. Message boxes asked of the form itself show nothing and answer 0.
class ShellMainForm : public MainFormServices {
public:
    QWidget* Window() override { return &window; }
    bool SplashShown() override { return false; }
    int ShowMessageBox(const char16_t*, const char16_t*, OlmTDInfo*, const char16_t*, uint32_t) override { return 0; }
    QWidget window;
};

// Runs each test with HOME and XDG_DATA_DIRS pointing below root_ and with the installation's
// three values already stored. A test that wants other values overwrites or deletes them itself.
class ShellIntegration : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The old values are read before they are replaced below. qgetenv gives a null array for a
        // variable that is not set, and TearDown relies on that to tell unset from empty.
        for (const char* name : {"HOME", "XDG_DATA_DIRS"})
            saved_.emplace_back(name, qgetenv(name));
        setenv("HOME", (root_ / "home").c_str(), 1);
        // Only the private folders count for xdg-mime, not the machine's programs.
        setenv("XDG_DATA_DIRS", (root_ / "no-system-data").c_str(), 1);
        // The environment is changed first, so the program root is made with the private folders
        // already in force, and the installation's values are stored after that.
        MakeRoot();
        WriteProductValues();
    }

    // Static and repeatable: the test of empty paths calls it before each case to put back the
    // value that the previous case emptied.
    static void WriteProductValues()
    {
        WriteShellValue(HKEY_CURRENT_USER, ShellQ(kProductKey), "InstallDirV110", "/opt/zaru/");
        WriteShellValue(HKEY_CURRENT_USER, ShellQ(kProductKey), "ValidatorEXE", "zoveditor");
        WriteShellValue(HKEY_CURRENT_USER, ShellQ(kProductKey), "EditorEXE", "zoveditor");
    }

    void TearDown() override
    {
        // A form given to SetMainForm is a local of the test body and is already destroyed when
        // this runs, so the pointer is cleared before the base fixture takes the rest down.
        SetMainForm(nullptr);
        // A null value means the variable was not set, so it is unset again. An empty one is set
        // back to empty.
        for (const auto& [name, value] : saved_)
            value.isNull() ? unsetenv(name) : setenv(name, value.constData(), 1);
        EditorTest::TearDown();
    }

    std::filesystem::path MimeApps() const { return root_ / "config" / "mimeapps.list"; }
    // The file name is the same constant that the tests expect xdg-mime to answer with.
    std::filesystem::path DesktopEntry() const { return dataHome_ / "applications" / desktop::kDesktopEntryName; }

    // Other programs' desktop entries and defaults, as a desktop has them.
    void SeedOtherPrograms()
    {
        // These are the two names that kOtherDefaults refers to, so its defaults lead to desktop
        // entries that exist.
        for (const char* entry : {"viewer.desktop", "browser.desktop"})
            WriteText(dataHome_ / "applications" / entry,
                      "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n");
        WriteText(MimeApps(), kOtherDefaults);
    }

    // What xdg-mime answers for the type, asked as a separate program in the private folders.
    std::string QueryDefault(const char* type) const
    {
        // The child starts from a copy of this process's environment, so the HOME and
        // XDG_DATA_DIRS set in SetUp reach it as well.
        QProcess process;
        // A desktop session of the machine would send xdg-mime to its own tools.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.remove(ShellQ(name));
        // Has to come before start(), as a process that is already running keeps the environment
        // it was given.
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), ShellQ(type)});
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void. It
        // fails if xdg-mime cannot be started or takes longer than 20 seconds.
        EXPECT_TRUE(process.waitForFinished(20000));
        // Trimming takes off the newline that ends the answer, so a type without a default gives
        // "".
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toStdString();
    }

    // Deletes the whole product key, so the stored values are absent rather than empty. The two
    // cases differ: absent values fall back to the running program, empty ones make adding fail.
    static void RemoveProductValues()
    {
        TRegistry registry;
        ASSERT_TRUE(registry.DeleteKey(ShellQ(kProductKey)));
    }

    // The names are string literals and outlive the fixture, so keeping bare pointers to them is
    // enough.
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

} // namespace

// Goes through a full round: a removal with nothing to remove, an add over classes that exist in
// part, and a removal that must leave the other programs' data as it was. Each DialogRecorder sits
// in a block of its own, so its captions belong to one step.
TEST_F(ShellIntegration, AddingWritesEveryVerbAndListsTheProgramOnTheDesktopRemovalTakesBothBack)
{
    SeedOtherPrograms();
    {
        // Removing what was never added is reported, not claimed.
        DialogRecorder never;
        EXPECT_FALSE(RemoveFileAssociations(nullptr, true));
        // ASSERT, because the next line reads the first dialog and needs it to exist.
        ASSERT_EQ(Captions(never), std::vector<std::string>{"Markvane: Status"});
        EXPECT_EQ(never.dialogs()[0].instruction, QStringLiteral("Not all associations removed."));
        // Even the failed removal must not rewrite the list.
        EXPECT_EQ(ReadText(MimeApps()), kOtherDefaults);
    }
    // .htm already points to a class of its own. Adding has to follow that name and put its verbs
    // under "mypages", leaving both the link and the description "My Pages" alone.
    WriteShellValue(HKEY_CURRENT_USER, "Software\\Classes\\.htm", QString(), "mypages");
    WriteShellValue(HKEY_CURRENT_USER, "Software\\Classes\\mypages", QString(), "My Pages");
    // A class of its own without a description: removal must take its edit verb too.
    WriteShellValue(HKEY_CURRENT_USER, "Software\\Classes\\.xhtml", QString(), "xhtmlpage");
    {
        DialogRecorder yes(platform::IDYES);
        // The second argument false keeps "do it later" out of the question. The third asks for a
        // closing report, which is why a success dialog follows the question.
        EXPECT_TRUE(AddFileAssociations(nullptr, false, true));
        EXPECT_EQ(Captions(yes), (std::vector<std::string>{"Markvane: Add Associations To The Registry?",
                                                           "Markvane: Success"}));
        EXPECT_FALSE(yes.dialogs()[0].content.contains(QStringLiteral("do it later")));
        EXPECT_EQ(yes.dialogs()[1].content.toStdString(),
                  "The Markvane file associations were successfully added to the registry.");
    }
    // Keys relative to Software\Classes with the default value expected after adding; nullopt
    // means the value must not exist. Missing pieces are filled in and existing ones kept: .html
    // gets "htmlfile", xhtmlpage gets the description it lacked, and mypages keeps its own. Style
    // sheets get the edit verb but no validate verb. The table is used again after the removal to
    // find the verb keys.
    const std::vector<std::pair<const char*, std::optional<std::string>>> written = {
        {".htm", "mypages"},
        {"mypages", "My Pages"},
        {"mypages\\shell\\ValidateZOVLite", "&Validate with Markvane Zaru"},
        {"mypages\\shell\\ValidateZOVLite\\command", kValidateCommand},
        {"mypages\\shell\\EditZOVLite", "&Edit with Markvane Zaru"},
        {"mypages\\shell\\EditZOVLite\\command", kEditCommand},
        {".html", "htmlfile"},
        {"htmlfile", "Hypertext Document"},
        {"xhtmlpage", "Hypertext Document"},
        {"xhtmlpage\\shell\\EditZOVLite\\command", kEditCommand},
        {".wml", "wmlfile"},
        {"wmlfile", "WML Document"},
        {"wmlfile\\shell\\ValidateZOVLite\\command", kValidateCommand},
        {"wmlfile\\shell\\EditZOVLite\\command", kEditCommand},
        {"cssfile\\shell\\EditZOVLite\\command", kEditCommand},
        {"cssfile\\shell\\ValidateZOVLite\\command", std::nullopt},
        {".htaccess", "htaccessfile"},
        {"phpfile\\shell\\ValidateZOVLite\\command", kValidateCommand},
        {"shtmlfile\\shell\\EditZOVLite\\command", kEditCommand},
    };
    for (const auto& [key, value] : written)
        EXPECT_EQ(ClassValue(key), value) << key;

    // Listed, never made the default: the type's default stays.
    EXPECT_EQ(QueryDefault("text/html"), "browser.desktop");
    // A type that adding does not concern must keep its default as well.
    EXPECT_EQ(QueryDefault("image/png"), "viewer.desktop");
    const std::string list = ReadText(MimeApps());
    // rfind with position 0 can only match at the start, so this checks that the old text is still
    // there, unchanged, as the beginning of the new list.
    EXPECT_EQ(list.rfind(kOtherDefaults, 0), 0u) << list;
    // The newline searched for in front of the group shows that its header starts a line of its
    // own, and text/html has to be the first type below it.
    EXPECT_NE(list.find("\n[Added Associations]\ntext/html=zoveditor.desktop;\n"), std::string::npos) << list;
    EXPECT_NE(list.find("application/x-php=zoveditor.desktop;\n"), std::string::npos) << list;
    const std::string entry = ReadText(DesktopEntry());
    // The desktop entry runs the program that is executing now, here the test binary, whereas the
    // registry commands above use the stored installation path.
    const std::string program = "\"" + QCoreApplication::applicationFilePath().toStdString() + "\"";
    // The lines are searched with their newline, so a command with extra words at its end would
    // not match. The actions use the same switches as the registry verbs: -v to validate and -o to
    // edit.
    for (const std::string& line : std::vector<std::string>{"Exec=" + program + " %f\n", "Actions=Validate;Edit;\n",
                                    "[Desktop Action Validate]\nName=Validate with Markvane Zaru\nExec=" + program +
                                        " -v %f\n",
                                    "[Desktop Action Edit]\nName=Edit with Markvane Zaru\nExec=" + program +
                                        " -o %f\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << " in\n" << entry;

    {
        DialogRecorder ok;
        EXPECT_TRUE(RemoveFileAssociations(nullptr, true));
        // Removal asks nothing first; with reporting on, success is its single dialog.
        EXPECT_EQ(Captions(ok), std::vector<std::string>{"Markvane: Success"});
    }
    // Only the verb keys have to be gone. The rows without "\shell\" are extensions and class
    // descriptions, which this loop skips because removal may leave them in place.
    for (const auto& [key, value] : written) {
        if (std::string(key).find("\\shell\\") != std::string::npos)
            EXPECT_FALSE(ShellKeyExists(HKEY_CURRENT_USER, "Software\\Classes\\" + ShellQ(key))) << key;
    }
    EXPECT_EQ(ClassValue(".htm"), "mypages");
    // Equal to the byte, so the appended group and the blank line before it must both be gone.
    EXPECT_EQ(ReadText(MimeApps()), kOtherDefaults);
    EXPECT_FALSE(std::filesystem::exists(DesktopEntry()));
    EXPECT_EQ(QueryDefault("text/html"), "browser.desktop");
    EXPECT_EQ(QueryDefault("image/png"), "viewer.desktop");
}

// A refusal counts as success and returns true, while an empty path returns false. In both cases
// nothing may be written to the registry or the desktop.
TEST_F(ShellIntegration, DecliningOrEmptyProgramPathsWriteNothing)
{
    ShellMainForm form;
    struct Case {
        const char* name;
        const char* emptyValue;   // one of the installation's values, stored empty
        int answer;
        bool withOwner;
        bool report;
        bool result;
        std::vector<std::string> captions;
    };
    // The closing "Markvane: Error" dialog appears when there is an owner window or a report was
    // asked for. With neither, as in "no editor, no owner", only the failure to get the path is
    // shown.
    const std::vector<Case> cases = {
        {"declined", nullptr, platform::IDNO, true, true, true, {"Markvane: Add Associations To The Registry?"}},
        {"no validator, owner", "ValidatorEXE", platform::IDYES, true, false, false,
         {"Markvane: Add Associations To The Registry?", "Markvane: GetPathFromRegistry() Failed", "Markvane: Error"}},
        {"no editor, no owner", "EditorEXE", platform::IDYES, false, false, false,
         {"Markvane: Add Associations To The Registry?", "Markvane: GetPathFromRegistry() Failed"}},
        {"no folder, report", "InstallDirV110", platform::IDYES, false, true, false,
         {"Markvane: Add Associations To The Registry?", "Markvane: GetPathFromRegistry() Failed", "Markvane: Error"}},
    };
    for (const Case& c : cases) {
        // Restores all three values, so each case has at most one of them empty.
        WriteProductValues();
        if (c.emptyValue)
            WriteShellValue(HKEY_CURRENT_USER, ShellQ(kProductKey), ShellQ(c.emptyValue), QString());
        DialogRecorder recorder(c.answer);
        EXPECT_EQ(AddFileAssociations(c.withOwner ? &form.window : nullptr, true, c.report), c.result) << c.name;
        EXPECT_EQ(Captions(recorder), c.captions) << c.name;
        // Checks the top key instead of single classes: if any association had been written before
        // the paths were known, Software\Classes would exist.
        EXPECT_FALSE(ShellKeyExists(HKEY_CURRENT_USER, "Software\\Classes")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(DesktopEntry())) << c.name;
        EXPECT_FALSE(std::filesystem::exists(MimeApps())) << c.name;
    }

    // Nothing stored: the validator and the editor are this program.
    RemoveProductValues();
    DialogRecorder yes(platform::IDYES);
    EXPECT_TRUE(AddFileAssociations(nullptr, false, false));
    // Just the question: without a report and without an owner, success is not announced.
    EXPECT_EQ(Captions(yes).size(), 1u);
    EXPECT_EQ(ClassValue("htmlfile\\shell\\ValidateZOVLite\\command"),
              "\"" + QCoreApplication::applicationFilePath().toStdString() + "\"  -v \"%1\"");
}

// Drives the same add and removal through queued command words, -6 and -x, with AddCommand filling
// the queue and ProcessCommands running it. The main form is set, so its window owns the dialogs.
TEST_F(ShellIntegration, CommandWordsAddQuietlyReportFailuresAndRemoveEverything)
{
    ShellMainForm form;
    SetMainForm(&form);
    volatileclass& state = *prg->Volatile;
    // Clears only the constructing bit before the first command is queued; the other state bits
    // stay as they are.
    state.StateFlags &= ~volatileclass::StateConstructing;
    {
        DialogRecorder yes(platform::IDYES);
        state.AddCommand(u"-6", 0);
        state.ProcessCommands();
        // A successful -6 ends with the question and gives no success message.
        ASSERT_EQ(Captions(yes), std::vector<std::string>{"Markvane: Add Associations To The Registry?"});
        EXPECT_TRUE(yes.dialogs()[0].content.contains(QStringLiteral("'Add File ssociations to the Registry'")));
        EXPECT_EQ(yes.dialogs()[0].owner, &form.window);
    }
    EXPECT_EQ(ClassValue("htmlfile\\shell\\EditZOVLite\\command"), kEditCommand);
    // No other program was seeded here, so the one that is merely listed is also what xdg-mime
    // answers. In the first test, browser.desktop stayed the default.
    EXPECT_EQ(QueryDefault("text/html"), desktop::kDesktopEntryName);

    {
        DialogRecorder any;
        state.AddCommand(u"-x", 0);
        state.ProcessCommands();
        // -x neither asks nor reports.
        EXPECT_TRUE(any.dialogs().empty());
    }
    EXPECT_FALSE(ShellKeyExists(HKEY_CURRENT_USER, "Software\\Classes\\htmlfile\\shell\\EditZOVLite"));
    EXPECT_FALSE(std::filesystem::exists(DesktopEntry()));
    EXPECT_EQ(QueryDefault("text/html"), "");

    // A hive that cannot be written: the installation's values come from the
    // default profile, so the paths are read and every group fails on its
    // own; with an empty one the paths fail. Failures are shown, as the window
    // owns the command, but never a summary of success.
    RemoveProductValues();
    // The user's own values were deleted just before, while the hive could still be written. These
    // take their place, and the file is complete before the hive is made read-only.
    WriteText(DefaultUserHive(), "REGHIVE 1\n[Software\\Nortavel\\Markvane Zaru v6]\n"
                                 "\"InstallDirV110\"=\"/opt/zaru\"\n\"ValidatorEXE\"=\"zoveditor\"\n"
                                 "\"EditorEXE\"=\"zoveditor\"\n");
    ForceReadOnly("HKCU");
    {
        DialogRecorder yes(platform::IDYES);
        state.AddCommand(u"-6", 0);
        state.ProcessCommands();
        const std::vector<std::string> captions = Captions(yes);
        // One question and 14 errors make 15 dialogs. ASSERT guards the access to index 14, the
        // last of them, further down.
        ASSERT_EQ(captions.size(), 15u);
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "Markvane: Error"), 14);
        EXPECT_EQ(yes.dialogs()[14].content,
                  QStringLiteral("An error occurred attempting to add the associations for shtm files."));
        EXPECT_EQ(yes.dialogs()[14].owner, &form.window);
    }
    WriteText(DefaultUserHive(), "REGHIVE 1\n[Software\\Nortavel\\Markvane Zaru v6]\n\"ValidatorEXE\"=\"\"\n");
    // The new hive text is written before the restart, so the add below meets the empty
    // ValidatorEXE. The reference state is used on afterwards, so the restart has to leave that
    // object in place.
    Restart();
    DialogRecorder yes(platform::IDYES);
    state.AddCommand(u"-6", 0);
    state.ProcessCommands();
    // The path fails once for the whole add, so there is one closing error here instead of one for
    // each group.
    EXPECT_EQ(Captions(yes), (std::vector<std::string>{"Markvane: Add Associations To The Registry?",
                                                       "Markvane: GetPathFromRegistry() Failed", "Markvane: Error"}));
    EXPECT_EQ(yes.dialogs().back().instruction, QStringLiteral("Error adding file associations."));
    EXPECT_FALSE(std::filesystem::exists(DesktopEntry()));
}

// The first call saves the earlier viewer as ZOVOldDefaultValue. The second finds our own path as
// the current value and must not save that over it, or the restore would bring back this program
// instead of the earlier viewer.
TEST_F(ShellIntegration, MakingTheSourceViewerTwiceKeepsTheFirstSavedValueForTheRestore)
{
    struct Case {
        const char* name;
        // nullopt means that no viewer was registered. It is saved as an empty string, and
        // restoring it removes the value instead of leaving an empty one.
        std::optional<QString> previous;
        bool wowNode;
    };
    const std::vector<Case> cases = {
        {"earlier viewer", QStringLiteral("/usr/bin/viewer"), false},
        {"no viewer before", std::nullopt, true},
    };
    // As the settings leave the shared store.
    prg->Registry->Reset(true, false);
    prg->Registry->SetRootKey(HKEY_CURRENT_USER);
    const uint32_t storeFlags = prg->Registry->Flags();
    // The flag has to be on at the start, so that the comparison after each case would notice a
    // call that left it off.
    ASSERT_TRUE(storeFlags & OlmRegistryExW::kFallbackOn);
    for (const Case& c : cases) {
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        // Clears what the previous case left under SOFTWARE. The result is ignored, because the
        // key need not exist yet.
        machine.DeleteKey(QStringLiteral("SOFTWARE"));
        if (c.previous)
            WriteShellValue(HKEY_LOCAL_MACHINE, ShellQ(kEditorName), QString(), *c.previous);
        // The value is arbitrary; writing it makes the node exist, and that alone is what the case
        // needs.
        if (c.wowNode)
            WriteShellValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Wow6432Node"), "x", "y");
        // One answer for each dialog in order: 100 picks the editor in the question and IDOK
        // closes the message after it, once for each of the two calls.
        DialogRecorder editor(Buttons({100, platform::IDOK, 100, platform::IDOK}));
        // With false the question says the choice can be "done later", with true it does not. Each
        // call shows two dialogs, so the questions are numbers 0 and 2.
        MakeSourceViewer(nullptr, false);
        MakeSourceViewer(nullptr, true);
        EXPECT_EQ(Captions(editor),
                  (std::vector<std::string>{"Markvane: What Would You Like Markvane to Do?", "Markvane",
                                            "Markvane: What Would You Like Markvane to Do?", "Markvane"}))
            << c.name;
        EXPECT_TRUE(editor.dialogs()[0].content.contains(QStringLiteral("done later")));
        EXPECT_FALSE(editor.dialogs()[2].content.contains(QStringLiteral("done later")));
        const std::string saved = c.previous ? c.previous->toStdString() : std::string();
        for (const char16_t* key : {kEditorName, kWowEditorName}) {
            // Compares pointers, which works because the loop runs over these same two arrays. The
            // plain key is written in both cases, the Wow6432Node one only in the second.
            const bool written = key == kEditorName || c.wowNode;
            EXPECT_EQ(ShellValue(HKEY_LOCAL_MACHINE, ShellQ(key)),
                      written ? std::optional<std::string>("/opt/zaru/zoveditor") : std::nullopt)
                << c.name;
            EXPECT_EQ(ShellValue(HKEY_LOCAL_MACHINE, ShellQ(key), "ZOVOldDefaultValue"),
                      written ? std::optional(saved) : std::nullopt)
                << c.name;
        }
        // The shared store is the settings' again.
        EXPECT_EQ(prg->Registry->RootKey(), HKEY_CURRENT_USER);
        EXPECT_EQ(prg->Registry->Flags(), storeFlags);

        DialogRecorder yes(platform::IDYES);
        // The result is 1 for a failed restore too, as the next test shows, so the captions have
        // to tell whether it worked.
        EXPECT_EQ(RestoreSourceViewer(nullptr, kRestoreAsking), 1);
        EXPECT_EQ(Captions(yes), (std::vector<std::string>{"Markvane: Restore Source Viewer in Internet Explorer?",
                                                           "Markvane: Source Viewer Restored"}))
            << c.name;
        const std::optional<std::string> restored =
            c.previous ? std::optional(c.previous->toStdString()) : std::nullopt;
        EXPECT_EQ(ShellValue(HKEY_LOCAL_MACHINE, ShellQ(kEditorName)), restored) << c.name;
        EXPECT_FALSE(ShellValue(HKEY_LOCAL_MACHINE, ShellQ(kEditorName), "ZOVOldDefaultValue")) << c.name;
        // Keys left empty go, the parent after the key.
        EXPECT_EQ(ShellKeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\View "
                                                                      "Source Editor")),
                  c.previous.has_value())
            << c.name;
        EXPECT_FALSE(ShellKeyExists(HKEY_LOCAL_MACHINE, ShellQ(kWowEditorName))) << c.name;
        EXPECT_EQ(prg->Registry->RootKey(), HKEY_CURRENT_USER);
    }
}

// The viewer here was set by another program and has no saved value beside it, so there is nothing
// to restore from.
TEST_F(ShellIntegration, RestoringWithoutASavedValueOrRightsSaysSoOnce)
{
    // With this node present there are two places to restore, yet the failure must be told in one
    // dialog.
    WriteShellValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Wow6432Node"), "x", "y");
    WriteShellValue(HKEY_LOCAL_MACHINE, ShellQ(kEditorName), QString(), "/usr/bin/viewer");
    {
        DialogRecorder yes(platform::IDYES);
        EXPECT_EQ(RestoreSourceViewer(nullptr, kRestoreAsking), 1);
        ASSERT_EQ(Captions(yes), (std::vector<std::string>{"Markvane: Restore Source Viewer in Internet Explorer?",
                                                           "Markvane: Restore Source Viewer Failed"}));
        EXPECT_EQ(yes.dialogs()[1].instruction, QStringLiteral("The restore may have failed."));
    }
    {
        DialogRecorder any;
        // The quiet restore fails just the same and returns the same 1, but shows nothing.
        EXPECT_EQ(RestoreSourceViewer(nullptr, kRestoreQuietly), 1);
        EXPECT_TRUE(any.dialogs().empty());
    }
    // Another program's viewer, never saved by us, stays.
    EXPECT_EQ(ShellValue(HKEY_LOCAL_MACHINE, ShellQ(kEditorName)), "/usr/bin/viewer");

    ForceReadOnly("HKLM");
    RestartProgram();
    DialogRecorder validator(Buttons({101}));
    MakeSourceViewer(nullptr, true);
    EXPECT_EQ(Captions(validator), (std::vector<std::string>{"Markvane: What Would You Like Markvane to Do?",
                                                             "Markvane: Problem"}));
    // The shared store must be back on its own root key after a failed write too, not only after
    // success.
    EXPECT_EQ(prg->Registry->RootKey(), HKEY_CURRENT_USER);
    DialogRecorder cancel(platform::IDCANCEL);
    MakeSourceViewer(nullptr, true);
    // Cancelling ends it at the question: no attempt to write, hence no second "Problem" dialog.
    EXPECT_EQ(cancel.dialogs().size(), 1u);
}

// The file is written before MakeRoot() is called again, and its mere presence, though empty,
// switches the store to the file.
TEST_F(ShellIntegration, PortableModeMakesAndRestoresTheSourceViewerInItsFile)
{
    WriteText(IniFile(), "");
    ASSERT_TRUE(MakeRoot().Registry->IsIniMode());
    {
        DialogRecorder editor(Buttons({100, platform::IDOK}));
        MakeSourceViewer(nullptr, true);
        EXPECT_EQ(Captions(editor).back(), "Markvane");
    }
    const std::string made = ReadText(IniFile());
    // The whole key path becomes one section name, with "HLM_" in front of the part below the
    // root.
    EXPECT_NE(made.find("[HLM_SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name]"),
              std::string::npos)
        << made;
    EXPECT_NE(made.find("/opt/zaru/zoveditor"), std::string::npos) << made;
    DialogRecorder yes(platform::IDYES);
    EXPECT_EQ(RestoreSourceViewer(nullptr, kRestoreAsking), 1);
    EXPECT_EQ(Captions(yes).back(), "Markvane: Source Viewer Restored");
    // Restoring takes out the section as well as the value, since nothing was saved for it from
    // before.
    EXPECT_EQ(ReadText(IniFile()).find("Editor Name"), std::string::npos) << ReadText(IniFile());
    // The emulated registry must not hold the key either: in this mode the change belongs in the
    // file alone.
    EXPECT_FALSE(ShellKeyExists(HKEY_LOCAL_MACHINE, ShellQ(kEditorName)));
    EXPECT_TRUE(prg->Registry->IsIniMode());
}

// Works on plain strings, so it needs no fixture, folders or registry.
TEST(DesktopAssociations, TheProgramIsAddedAtTheEndAndRemovalLeavesExactlyWhatWasThere)
{
    const QString entry = QString::fromLatin1(desktop::kDesktopEntryName);
    struct Case {
        const char* before;
        const char* added;
        const char* afterUserChange;   // what the user made of it meanwhile
        const char* removed;
    };
    // An emptied group goes together with its header and the blank line put before it, so the
    // first case ends as "" again. In the second, the list without a final semicolon gets one, and
    // it stays after the removal. In the last, the program is listed already and is not added
    // twice; what the user added meanwhile survives.
    const std::vector<Case> cases = {
        {"", "[Added Associations]\ntext/html=zoveditor.desktop;\n", nullptr, ""},
        {"[Added Associations]\ntext/html=a.desktop\n[Default Applications]\ntext/html=b.desktop;\n",
         "[Added Associations]\ntext/html=a.desktop;zoveditor.desktop;\n[Default Applications]\ntext/html=b.desktop;\n",
         nullptr, "[Added Associations]\ntext/html=a.desktop;\n[Default Applications]\ntext/html=b.desktop;\n"},
        // An older version made the program the default: removal takes that back too.
        {"[Default Applications]\ntext/html=zoveditor.desktop;other.desktop;\n",
         "[Default Applications]\ntext/html=zoveditor.desktop;other.desktop;\n\n[Added Associations]\n"
         "text/html=zoveditor.desktop;\n",
         nullptr, "[Default Applications]\ntext/html=other.desktop;\n"},
        {"[Added Associations]\ntext/html=zoveditor.desktop;\n", "[Added Associations]\ntext/html=zoveditor.desktop;\n",
         "[Added Associations]\ntext/html=zoveditor.desktop;mine.desktop;\n",
         "[Added Associations]\ntext/html=mine.desktop;\n"},
    };
    for (const Case& c : cases) {
        const QString added = desktop::WithAddedAssociations(ShellQ(c.before), {QStringLiteral("text/html")}, entry);
        EXPECT_EQ(added.toStdString(), c.added);
        // Removal starts from the text that adding produced, unless the case has a user's change
        // to start from.
        const QString start = c.afterUserChange ? ShellQ(c.afterUserChange) : added;
        EXPECT_EQ(desktop::WithoutAssociations(start, {QStringLiteral("text/html")}, entry).toStdString(), c.removed);
    }
    const QString text = desktop::DesktopEntryText(QStringLiteral("/opt/my apps/z$o%e"), {QStringLiteral("text/html")});
    // The space needs the quotes. Inside them the dollar sign takes a backslash, which is doubled
    // again as a string value, so the file holds z\\$o, and the percent sign is doubled so that it
    // is not read as a field code like %f.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/my apps/z\\\\$o%%e\" %f\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=text/html;\n")));
}
