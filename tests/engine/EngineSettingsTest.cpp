// The engine's options in the settings store (registry or portable file),
// its dialogs under a script, and the help it opens.

#include "EngineLibrary.h"

#include "platform/RegistryTestSupport.h"
#include "support/OpenedUrls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace enginetest;
using namespace zovengine;

namespace {

// Exercises the engine's exports that store options, show dialogs and open help, using handles as
// a caller would. The fixture gives the engine a script that answers its dialogs and a log that
// receives one JSON object per dialog; tests write rules to the first, call the engine and then
// read the second. Tests that depend on the stored options or on files beside the library load a
// private copy, while the plain dialog tests share Engine(). Files that decide where options are
// kept must be in place before the first call that needs the store.
class EngineSettingsTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        RegistryFolders::SetUp();
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        // An empty script holds no rule, so dialogs take their default answer until a test writes
        // rules of its own.
        WriteFile(Script(), "");
        setenv("ZOV_DIALOG_SCRIPT", Script().c_str(), 1);
        setenv("ZOV_DIALOG_LOG", Log().c_str(), 1);
    }
    void TearDown() override
    {
        // Environment variables belong to the whole process, so they are removed here; otherwise
        // later tests would still have their dialogs answered from this test's script.
        unsetenv("ZOV_DIALOG_SCRIPT");
        unsetenv("ZOV_DIALOG_LOG");
        RegistryFolders::TearDown();
    }

    std::filesystem::path Script() const { return root_ / "script.txt"; }
    std::filesystem::path Log() const { return root_ / "dialogs.log"; }

    // The dialogs logged so far, one JSON object each.
    std::vector<QJsonObject> LoggedDialogs() const
    {
        std::vector<QJsonObject> dialogs;
        // The newline after the last entry leaves an empty piece, which is skipped so that the
        // size of the result is the number of dialogs. A line that is not a JSON object would
        // still count, as an empty object.
        for (const QByteArray& line : QByteArray::fromStdString(ReadFile(Log())).split('\n')) {
            if (!line.isEmpty())
                dialogs.push_back(QJsonDocument::fromJson(line).object());
        }
        return dialogs;
    }

    // Sets options of every kind on a new configuration, writes them and reads them into another.
    static void ExpectOptionsRoundTrip(const EngineFunctionTable& engine)
    {
        const int written = engine.ZOVGetNewHandle(kConfigurationHandle);
        engine.ZOVSetFlag(written, kAccessibilityChecks, 0x100000, 1);
        // Clears a flag where the neighbouring calls set one, so the round trip covers a stored 0
        // as well as a stored 1.
        engine.ZOVSetFlag(written, kCssChecks, 1, 0);
        engine.ZOVSetFlag(written, kJsLint, 1, 1);
        engine.ZOVSetFlag(written, kLogging, 8, 1);
        engine.ZOVSetInteger(written, kProxyFlags, 1);
        engine.ZOVSetStringW(written, kProxyHost, u"proxy.example");
        engine.ZOVSetStringW(written, kProxyPort, u"8080");
        // The accented letter here, and the quotes and colon in the formats below, show that such
        // text survives the encoding and syntax of whichever store is in use.
        engine.ZOVSetStringW(written, kProxyPassword, u"s\u00e9cret");
        engine.ZOVSetStringW(written, kTimeFormat, u"HH':'mm");
        engine.ZOVSetStringW(written, kDateFormat, u"yyyy'-'MM'-'dd");
        // A failed ASSERT leaves only this helper; the calling test still goes on to inspect the
        // hive or the ini file.
        ASSERT_EQ(engine.ZOVWriteToRegistry(nullptr, written, 0), 0);

        // A second handle is needed: reading back into the one just written would pass even if
        // nothing had been stored.
        const int read = engine.ZOVGetNewHandle(kConfigurationHandle);
        ASSERT_EQ(engine.ZOVReadFromRegistry(read, 0), 0);
        EXPECT_EQ(engine.ZOVGetFlag(read, kAccessibilityChecks, 0x100000), 1);
        EXPECT_EQ(engine.ZOVGetFlag(read, kCssChecks, 1), 0);
        EXPECT_EQ(engine.ZOVGetFlag(read, kJsLint, 1), 1);
        EXPECT_EQ(engine.ZOVGetFlag(read, kLogging, 8), 1);
        EXPECT_EQ(engine.ZOVGetFlag(read, kTidyMessages, 1), 1) << "defaults stay";
        EXPECT_EQ(engine.ZOVGetIntegerEZ(read, kProxyFlags), 1);
        for (auto [id, text] : {std::pair{kProxyHost, u"proxy.example"}, {kProxyPort, u"8080"},
                                {kProxyPassword, u"s\u00e9cret"}, {kTimeFormat, u"HH':'mm"},
                                {kDateFormat, u"yyyy'-'MM'-'dd"}})
            EXPECT_EQ(std::u16string(engine.ZOVGetStringW(read, id)), text) << id;
        // The log path was not set above and depends on the folders in use, so it is compared with
        // what the written handle reports rather than with a fixed text.
        EXPECT_EQ(std::u16string(engine.ZOVGetStringW(read, kLogFilePath)),
                  std::u16string(engine.ZOVGetStringW(written, kLogFilePath)));
    }
};

} // namespace

TEST_F(EngineSettingsTest, OptionsAreKeptUnderTheProductKey)
{
    ExpectOptionsRoundTrip(PrivateEngine(root_ / "program"));
    // Looks at the hive file itself, so the options must have reached the disk by the time the
    // write call returned.
    const std::string hive = ReadText(UserHive());
    EXPECT_NE(hive.find("[Software\\Nortavel\\Markvane Zaru v6\\Validator]"), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"ProxyHost\"=\"proxy.example\""), std::string::npos);
    EXPECT_NE(hive.find("\"Flags1006\"=dword:00000008"), std::string::npos);
}

TEST_F(EngineSettingsTest, PortableModeKeepsTheOptionsInTheIniFileBesideTheProgram)
{
    const std::filesystem::path folder = root_ / "program";
    // An empty file is enough to choose portable mode. It is created before the library is loaded,
    // because the store is settled by the first call that needs it.
    WriteFile(folder / "zovoptions.ini", "");
    const EngineFunctionTable engine = PrivateEngine(folder);
    ExpectOptionsRoundTrip(engine);

    const std::string ini = ReadFile(folder / "zovoptions.ini");
    // The section name is the registry key with its root written as a prefix, and text values
    // stand without the quotes they have in the hive.
    EXPECT_NE(ini.find("[HCU_Software\\Nortavel\\Markvane Zaru v6\\Validator]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ProxyHost=proxy.example"), std::string::npos) << ini;
    // The log lies in the portable data folder, stored relative to the program.
    const int configuration = engine.ZOVGetNewHandle(kConfigurationHandle);
    const std::u16string log = engine.ZOVGetStringW(configuration, kLogFilePath);
    EXPECT_EQ(log, U(QString::fromStdString((folder / "PortableUserData" / "ValidatorLog.txt").string())));
    // The getter above returned the full path while the file holds the marked form, so the engine
    // does the conversion and callers never see the mark.
    EXPECT_NE(ini.find("LogFile=**:"), std::string::npos) << ini;
    EXPECT_FALSE(std::filesystem::exists(UserHive())) << "the registry is not touched";
}

TEST_F(EngineSettingsTest, AnUnusablePortableFileIsReportedAndTheRegistryServes)
{
    const std::filesystem::path folder = root_ / "program";
    std::filesystem::create_directories(folder / "zovoptions.ini"); // a folder where the file should be
    const EngineFunctionTable engine = PrivateEngine(folder);
    const int configuration = engine.ZOVGetNewHandle(kConfigurationHandle);
    engine.ZOVSetStringW(configuration, kProxyHost, u"proxy.example");
    EXPECT_EQ(engine.ZOVWriteToRegistry(nullptr, configuration, 0), 0);
    // Writing succeeds both times because the registry takes over. The second call is there to
    // show that the unusable file is not reported again on each write.
    EXPECT_EQ(engine.ZOVWriteToRegistry(nullptr, configuration, 0), 0);
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    ASSERT_EQ(dialogs.size(), 1u) << "reported once";
    EXPECT_EQ(dialogs[0][QStringLiteral("kind")].toString(), QStringLiteral("plain"));
    EXPECT_TRUE(dialogs[0][QStringLiteral("text")].toString().contains(QStringLiteral("zovoptions.ini")));
    EXPECT_NE(ReadText(UserHive()).find("\"ProxyHost\"=\"proxy.example\""), std::string::npos);
}

TEST_F(EngineSettingsTest, MessagesAnswerFromTheScriptAndAreLogged)
{
    const EngineFunctionTable& engine = Engine();
    // No rule: the default button answers.
    EXPECT_EQ(engine.ZOVDisplayMessage(nullptr, kAboutBox, 1), 0);
    EXPECT_EQ(engine.ZOVDisplayMessage(nullptr, kTidyQuestion, 0), 1);
    EXPECT_EQ(engine.ZOVDisplayMessage(nullptr, kResultsQuickHelp, 0), 0);
    // An unknown message number gives -1 and shows no dialog, so it leaves no entry in the log.
    EXPECT_EQ(engine.ZOVDisplayMessage(nullptr, 34002, 0), -1);

    // A rule names a field, a piece of its text and the answer, so "About" is enough to match the
    // longer caption. The library has already shown three dialogs by now, so the new rules work
    // only if the script is read again.
    WriteFile(Script(), "# answers\n"
                        "caption~About => 100\n"
                        "instruction~Clean up this document => 7\n");
    EXPECT_EQ(engine.ZOVDisplayMessage(nullptr, kAboutBox, 1), 1) << "the user asks to check for updates";
    // The same rule matches, but this dialog has a single button, as the log shows below, so the
    // scripted 100 does not become a request for updates.
    EXPECT_EQ(engine.ZOVDisplayMessage(nullptr, kAboutBox, 0), 0) << "the check is not offered";
    EXPECT_EQ(engine.ZOVDisplayMessage(nullptr, kTidyQuestion, 0), 0);

    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    // Three dialogs came before the rules and three after; the unknown number is missing. Entries
    // 0 to 2 are therefore the default answers, 3 and 4 the two About boxes, and 5 the second
    // question.
    ASSERT_EQ(dialogs.size(), 6u);
    EXPECT_EQ(dialogs[0][QStringLiteral("caption")].toString(), QStringLiteral("About Markvane Zaru"));
    EXPECT_EQ(dialogs[0][QStringLiteral("source")].toString(), QStringLiteral("script"));
    // "source" says that a script was in charge, "matched" whether one of its rules applied; with
    // the empty script the first holds without the second.
    EXPECT_FALSE(dialogs[0][QStringLiteral("matched")].toBool());
    EXPECT_EQ(dialogs[3][QStringLiteral("answer")].toInt(), 100);
    EXPECT_TRUE(dialogs[3][QStringLiteral("matched")].toBool());
    EXPECT_EQ(dialogs[4][QStringLiteral("buttons")].toArray().size(), 1);
    EXPECT_EQ(dialogs[5][QStringLiteral("answer")].toInt(), 7);
    EXPECT_EQ(dialogs[5][QStringLiteral("buttons")].toArray().size(), 2);
}

TEST_F(EngineSettingsTest, TheOptionsDialogOpensOnTheAskedPage)
{
    const EngineFunctionTable& engine = Engine();
    const int configuration = engine.ZOVGetNewHandle(kConfigurationHandle);
    struct Case {
        int page;
        const char* title;
    };
    // Apart from 0, which shares its page with 1, the page numbers are powers of two. No rule
    // exists yet, so each dialog takes its default answer and the call returns 1.
    for (const Case& test : {Case{0, "General"}, Case{1, "General"}, Case{2, "Proxy"},
                             Case{4, "Drag and Drop and Spelling"}, Case{8, "Tools"}, Case{16, "Logging"}})
        EXPECT_EQ(engine.ZOVOpenValidatorOptions(nullptr, configuration, test.page), 1) << test.page;
    WriteFile(Script(), "caption~Validator Engine Options => 2\n");
    EXPECT_EQ(engine.ZOVOpenValidatorOptions(nullptr, configuration, 8), 0);
    // An unknown handle is turned away with -1 before a dialog is shown, so the log holds seven
    // entries: six from the loop and the one answered with 2.
    EXPECT_EQ(engine.ZOVOpenValidatorOptions(nullptr, 999999, 8), -1);

    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    ASSERT_EQ(dialogs.size(), 7u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(dialogs[i][QStringLiteral("caption")].toString(),
                  QStringLiteral("Validator Engine Options - Markvane Zaru 11.02"));
        EXPECT_EQ(dialogs[i][QStringLiteral("kind")].toString(), QStringLiteral("task"));
    }
    // Entry 4 is the fifth case of the table, page 8.
    EXPECT_EQ(dialogs[4][QStringLiteral("instruction")].toString(), QStringLiteral("Tools"));
    EXPECT_EQ(dialogs[6][QStringLiteral("answer")].toInt(), 2);
}

namespace {

// Receives what the engine hands to the desktop instead of a browser.

} // namespace

TEST_F(EngineSettingsTest, HelpOpensWebAddressesFilesAndTopics)
{
    // Help topics are looked up in the Documentation folder beside the library, so a private copy
    // lets the test supply the pages.
    const std::filesystem::path folder = root_ / "program";
    const EngineFunctionTable engine = PrivateEngine(folder);
    WriteFile(folder / "Documentation" / "getting_started.htm", "<p>Help</p>");
    WriteFile(root_ / "page.html", "<p>Page</p>");
    // Has to exist before the first help call, so that the addresses are collected here instead of
    // going to the desktop.
    OpenedUrls opened;

    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenAddress, u"https://example.org/help.php?m=1&h=color", 0), 1);
    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenAddress, u"example.org/markvane/", 0), 1);
    EXPECT_EQ(engine.ZOVDisplayHelp(nullptr, kOpenAddress, "http://example.org/", 0), 1);
    const std::u16string page = U(QString::fromStdString((root_ / "page.html").string()));
    // kLocalFile makes the text a file path; without it, the file address below is refused.
    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenAddress, page.c_str(), kLocalFile), 1);
    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenHelpTopic, u"getting_started.htm", 0), 1);
    // Refused: addresses that are no web addresses, names that leave the help folder.
    for (const char16_t* address : {u"javascript:alert(1)", u"file:///etc/passwd", u""})
        EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenAddress, address, 0), -1);
    // The -1 tells a name that is refused from a topic that is merely absent, which gives -2
    // further down.
    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenHelpTopic, u"../page.html", 0), -1);
    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenAddress, u"/no/such/file.html", kLocalFile), -1);
    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, 35003, u"x", 0), -1);

    const std::vector<QUrl> expected = {
        QUrl(QStringLiteral("https://example.org/help.php?m=1&h=color")),
        QUrl(QStringLiteral("http://example.org/markvane/")),
        QUrl(QStringLiteral("http://example.org/")),
        QUrl::fromLocalFile(QString::fromStdString((root_ / "page.html").string())),
        QUrl::fromLocalFile(QString::fromStdString((folder / "Documentation" / "getting_started.htm").string())),
    };
    // Comparing the whole list checks the order too, and shows that none of the refused calls
    // opened anything.
    EXPECT_EQ(opened.urls, expected);

    // A topic that is not installed is reported, and nothing opens.
    EXPECT_EQ(engine.ZOVDisplayHelpW(nullptr, kOpenHelpTopic, u"tools.htm", 0), -2);
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    // One entry for the whole test means that the refusals above were silent and only the absent
    // topic was reported to the user.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0][QStringLiteral("text")].toString().contains(QStringLiteral("\"tools.htm\"")));
    EXPECT_EQ(opened.urls.size(), expected.size());
}

