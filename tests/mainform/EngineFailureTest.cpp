// A main window whose engine library cannot be used stays hidden and ends the
// program at its first idle call; its close saves nothing and calls no engine.

#include "mainform/MainFormTestSupport.h"

#include <QLabel>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The search may only match at position 0, so a line that holds the prefix further on does not
// count.
bool Contains(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

// A program folder with everything but the engine library.
std::filesystem::path MainWindowTest::ProgramFolderWithoutEngine()
{
    // Everything goes under the test's own root, and the schemes are linked, not copied. Making
    // the link throws if it is already there, so one root allows one call; the test with two cases
    // calls this once, before its loop.
    const std::filesystem::path folder = root_ / "no-engine";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(std::filesystem::path(ZOV_PROGRAM_DIR) / "ParserSchemes",
                                              folder / "ParserSchemes");
    return folder;
}

// Both cases run one after the other in the same process, so each has to clear what the one before
// it left behind.
TEST_F(MainWindowTest, AMissingOrTooOldEngineEndsTheProgramAtTheFirstIdleCallWithoutSavingOrCallingIt)
{
    struct Case {
        const char* name;
        std::filesystem::path folder;
        // Null leaves the engine's version alone.
        const char* version;
        QString caption;
        QString instruction;
    };
    const std::filesystem::path empty = ProgramFolderWithoutEngine();
    const Case cases[] = {
        {"missing", empty, nullptr, QStringLiteral("zovvalidatorliteV110.dll"),
         QStringLiteral("Can't load DLL. Can't continue.")},
        {"too old", ZOV_PROGRAM_DIR, "110179", QStringLiteral("Markvane: DLL Version Is Too Old"),
         QStringLiteral("Validator DLL is too old.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends with this set; without the reset the second would pass its
        // termination check before doing anything.
        ResetApplicationTerminating();
        std::filesystem::remove(trace_);
        if (c.version)
            setenv("ZOV_ENGINE_VERSION", c.version, 1);
        // A recorder for each case, so that exactly one dialog can be expected in both.
        DialogRecorder dialogs;
        TZOVQEForm& window = Open(c.folder);
        // The version is in the environment only while the window opens, so it does not reach
        // later cases or tests. Unsetting a variable that was not set does no harm.
        unsetenv("ZOV_ENGINE_VERSION");
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(State().StateFlags & volatileclass::StateFatalQuit);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, c.caption);
        EXPECT_EQ(dialogs.dialogs()[0].instruction, c.instruction);

        // Counted after the window opened: calls made while checking the engine are allowed, but
        // the idle call and the close may add none.
        const auto callsBefore = TraceLines().size();
        RunIdleCalls(1);
        EXPECT_TRUE(ApplicationTerminating());   // the close went through
        EXPECT_FALSE(State().StartupFinished);   // the deferred start-up never ran
        EXPECT_EQ(TraceLines().size(), callsBefore);
        // The hive may not exist at all, which is fine too; it is read only when it does.
        EXPECT_FALSE(std::filesystem::exists(UserHive()) &&
                     ReadText(UserHive()).find("ToolbarLayoutQt") != std::string::npos);
        Close();
    }
}

TEST_F(MainWindowTest, ClosingWithAUsableEngineSavesTheLayoutAndLetsTheEngineStoreItsSettings)
{
    TZOVQEForm& window = Open();
    RunIdleCalls(2);
    // The request is only a flag; the idle call after it carries out the close.
    State().StateFlags |= volatileclass::StateQuitRequested;
    RunIdleCalls(1);
    EXPECT_TRUE(ApplicationTerminating());
    EXPECT_TRUE(State().Closing);
    // With the bracket in the prefix, the arguments do not matter and a longer function name does
    // not match.
    EXPECT_TRUE(Contains(TraceLines(), "ZOVWriteToRegistry("));
    EXPECT_NE(ReadText(UserHive()).find("ToolbarLayoutQt"), std::string::npos);
    // The quit text is red, so the green "Exiting..." after it is held back.
    EXPECT_EQ(window.StatusTextStatusBarLabel->text(),
              QStringLiteral("Quit signal received--exiting--unsaved changes will be lost."));
}

TEST_F(MainWindowTest, AProgramWithoutItsEngineEndsByItselfAndLogsTheMessage)
{
    const std::filesystem::path folder = ProgramFolderWithoutEngine();
    std::filesystem::copy_file(ZOVEDITOR_PATH, folder / "zoveditor");
    const std::filesystem::path log = root_ / "dialogs.jsonl";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZOV_DIALOG_LOG"), QString::fromStdString(log.string()));
    // A script inherited from the caller's environment must not take part in this run.
    environment.remove(QStringLiteral("ZOV_DIALOG_SCRIPT"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString((folder / "zoveditor").string()), {QStringLiteral("-quietstart")});
    // Nothing tells the program to quit, so it has to end within 30 seconds by itself; the exit
    // status means nothing before that.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The whole log is parsed as one JSON document. A second logged dialog would make the parse
    // fail and leave an empty object, so these checks also prove that there was just one.
    const QJsonObject dialog = QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(log))).object();
    EXPECT_EQ(dialog[QStringLiteral("caption")].toString(), QStringLiteral("zovvalidatorliteV110.dll"));
    EXPECT_EQ(dialog[QStringLiteral("instruction")].toString(), QStringLiteral("Can't load DLL. Can't continue."));
    EXPECT_TRUE(dialog[QStringLiteral("text")].toString().startsWith(
        QStringLiteral("Cannot load validator DLL (this DLL is required).")));
}

TEST(ProgramState, AnEngineWhoseLoadFailedCountsAsNeverLoadedAtShutdown)
{
    volatileclass state;
    // Only its address is used, as a module pointer that is not null.
    int library = 0;
    EXPECT_FALSE(EngineLoadedForShutdown(state));
    state.EngineModule = &library;
    EXPECT_TRUE(EngineLoadedForShutdown(state));
    // A library loaded again after the failure (by a command that wants the
    // configuration) must not make the shutdown save or call into it.
    state.StateFlags |= volatileclass::StateFatalQuit;
    EXPECT_FALSE(EngineLoadedForShutdown(state));
    // The integer is destroyed before the state, which must not be left pointing to it.
    state.EngineModule = nullptr;
}
