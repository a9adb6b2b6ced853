// The editor started as the user starts it: a process of its own, with
// private folders, every dialog answered and logged by the dialog script.

#include "ZovEditorProcess.h"

#include "platform/FileNames.h"
#include "platform/Registry.h"

#include <QJsonArray>


TEST_F(ZovEditorProcess, TheFirstStartCreatesTheSettingsAndEndsWithZero)
{
    // No driver is there to quit the program, so the last argument has Start send SIGTERM once the
    // user hive exists. Start turns an end by signal into -1, so the 0 expected next means that
    // the program handled the request and exited by itself.
    const ProcessRun run = Start(QString::fromUtf8(ZOVEDITOR_PATH), {QStringLiteral("-quietstart")}, true);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_TRUE(std::filesystem::exists(UserHive()));
    // Integer gives an empty optional for a missing key or value, which differs from 0, so this
    // also proves that the value was written.
    EXPECT_EQ(Integer(kProgramKey, QStringLiteral("FirstTimeAfterInstallEditorV110")), 0);
    // The orderly exit stores the run just ended.
    EXPECT_EQ(Integer(kProgramKey + QStringLiteral("\\Editor"), QStringLiteral("ProgramRuns")), 1);
    // The same value stands in decimal as 767689103 in the portable copy's test; a new default has
    // to be changed in both places.
    EXPECT_EQ(Integer(kProgramKey + QStringLiteral("\\Editor\\Interface"), QStringLiteral("Flags40")), 0x2dc2018f);
    EXPECT_EQ(Integer(kProgramKey + QStringLiteral("\\Editor\\Options"), QStringLiteral("SaveFileFormat")), 2);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kProgramKey));
    // parent_path leaves no slash at the end, so the stored folder must have none either.
    EXPECT_EQ(registry.ReadString(QStringLiteral("InstallDirV110")).toStdString(),
              std::filesystem::path(ZOVEDITOR_PATH).parent_path().string());
    EXPECT_TRUE(LoggedDialogs().empty());
}

TEST_F(ZovEditorProcess, ASettingsHiveThatCannotBeWrittenEndsWithOneAndSaysWhichFile)
{
    // Has to come before Start, because the program meets the hive while it starts.
    ForceReadOnly("HKCU");
    // Neither a driver nor a SIGTERM ends this run: the program has to give up by itself, or Start
    // waits out its ten minutes and reports a failure.
    const ProcessRun run = Start();
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    // Stops the test here when no dialog was logged, since the checks below index the first one.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][QStringLiteral("kind")].toString(), QStringLiteral("plain"));
    EXPECT_EQ(dialogs[0][QStringLiteral("caption")].toString(), QStringLiteral("Error - Cannot Read Settings"));
    const QString hive = QString::fromStdString(UserHive().string());
    EXPECT_TRUE(dialogs[0][QStringLiteral("text")].toString().contains(hive));
    EXPECT_TRUE(run.standardError.contains(hive));
    EXPECT_FALSE(std::filesystem::exists(UserHive()));
}

TEST_F(ZovEditorProcess, APortableCopyKeepsItsSettingsBesideItself)
{
    const std::filesystem::path folder = root_ / "portable";
    std::filesystem::create_directories(folder);
    // The copy gets a folder of its own because the settings file is looked for beside the program
    // that runs, and the built editor's folder must stay as it is.
    std::filesystem::copy_file(ZOVEDITOR_PATH, folder / "zoveditor");
    // A stored web password, from a run with password security off, in a file all may read.
    WriteText(folder / "zovoptions.ini", "[HCU_Software\\Nortavel\\Markvane Zaru v6\\Editor\\OpenFromWebPasswords]\n"
                                         "Item0=secret\n");
    // Sets mode 0644 explicitly, whatever the umask gave, so that the 0600 expected at the end can
    // only come from the program's own run.
    std::filesystem::permissions(folder / "zovoptions.ini", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_write |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
    // stopWhenRunning stays off: its loop watches for the user hive, which this run must not
    // create, so it could wait its full 30 seconds for nothing.
    const ProcessRun run = Start(QString::fromStdString((folder / "zoveditor").string()));
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const std::string ini = ReadText(folder / "zovoptions.ini");
    // The closing bracket matters: the section written above goes on with "\\Editor", so it cannot
    // satisfy this search and the program must have added its own.
    EXPECT_NE(ini.find("[HCU_Software\\Nortavel\\Markvane Zaru v6]"), std::string::npos);
    EXPECT_NE(ini.find("FirstTimeAfterInstallEditorV110=0"), std::string::npos);
    EXPECT_NE(ini.find("Flags40=767689103"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(UserHive()));
    EXPECT_EQ(std::filesystem::status(folder / "zovoptions.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "a file holding passwords is readable by other users";
}


TEST_F(ZovEditorProcess, APageNamedOnTheCommandLineOpensValidatesAndLeadsToItsMessages)
{
    const QString site = CopySite(root_);
    // Each key is followed by a "record", so observed[0] is the state before validation, [1] after
    // F6, and [2] and [3] after one Alt+Down each.
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("index.html")}, site,
              {QStringLiteral("wait-tab index.html"), QStringLiteral("record opened"), QStringLiteral("key F6"),
               QStringLiteral("record validated"), QStringLiteral("key Alt+Down"), QStringLiteral("record next"),
               QStringLiteral("key Alt+Down"), QStringLiteral("record second"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 4u);
    const QJsonObject& opened = observed[0];
    EXPECT_EQ(opened[QStringLiteral("tabs")].toArray(), QJsonArray{QStringLiteral("index.html")});
    EXPECT_TRUE(opened[QStringLiteral("caption")].toString().contains(site + QStringLiteral("/index.html")));

    const QJsonObject& validated = observed[1];
    EXPECT_EQ(validated[QStringLiteral("status")].toString().toStdString(),
              "1 error, 1 warning, 0 messages, 1 comment.");
    const QJsonArray rows = ResultRows(validated);
    ASSERT_GE(rows.size(), 2);
    // The rows must reach the screen, not only the model behind a hidden page.
    const QJsonObject list = validated[QStringLiteral("lists")][QStringLiteral("ResultsListView")].toObject();
    EXPECT_TRUE(list[QStringLiteral("visible")].toBool());
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("Error"));
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("8"));
    EXPECT_TRUE(rows[0].toArray()[2].toString().contains(QStringLiteral("<blinker>")));

    // F6 selects the first error; each next step the following row, with the
    // caret on the message's own line and column; the comment has no place and leaves it.
    struct Expected {
        // An index into observed; it starts at 1 because step 0 was recorded before there were any
        // messages.
        size_t step;
        int row, line, column;
    };
    for (const Expected& expected : {Expected{1, 0, 8, 18}, Expected{2, 1, 9, 37}, Expected{3, 2, 9, 37}}) {
        const QJsonObject& moved = observed[expected.step];
        const QJsonObject list = moved[QStringLiteral("lists")][QStringLiteral("ResultsListView")].toObject();
        EXPECT_EQ(list[QStringLiteral("currentRow")].toInt(), expected.row) << "step " << expected.step;
        EXPECT_EQ(moved[QStringLiteral("caretLine")].toInt(), expected.line) << "step " << expected.step;
        EXPECT_EQ(moved[QStringLiteral("caretColumn")].toInt(), expected.column) << "step " << expected.step;
    }
}

TEST_F(ZovEditorProcess, CommandLineFilesOpenInOrderAndValidateAllEndsWithItsSummary)
{
    const QString site = CopySite(root_);
    // "-b" is a switch of the command line, never a file to open.
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("index.html"), QStringLiteral("-b"), QStringLiteral("style.css"),
               QStringLiteral("about.html")},
              site,
              {QStringLiteral("wait-tab about.html"), QStringLiteral("record opened"),
               QStringLiteral("trigger ValidateAllDocumentsItem"), QStringLiteral("record validated"),
               QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 2u);
    // The outer parentheses keep the commas of the braced list from splitting it into several
    // macro arguments.
    EXPECT_EQ(observed[0][QStringLiteral("tabs")].toArray(),
              (QJsonArray{QStringLiteral("index.html"), QStringLiteral("style.css"), QStringLiteral("about.html")}));
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][QStringLiteral("caption")].toString(), QStringLiteral("Markvane: Validate All Results"));
    // The style sheet is no candidate for validation and is counted as such.
    EXPECT_EQ(dialogs[0][QStringLiteral("text")].toString().toStdString(),
              "2 documents validated\n1 document can't be validated\n1 document with errors\n"
              "1 document with warnings\n1 total errors\n1 total warnings");
}

TEST_F(ZovEditorProcess, AnyFileNameOfTheCommandLineOpensAndSavesUnderItsOwnBytes)
{
    const std::filesystem::path folder = root_ / "names";
    const std::vector<std::string> names = WriteAwkwardlyNamedPages(folder);
    // With "exec" the editor takes the place of the shell, so the exit code and any signal belong
    // to the editor itself.
    driveProgram_ = EditorScript("start-editor", names, QStringLiteral("exec "));
    // The argument list is empty because the script already carries the names. They are relative,
    // so the working directory must be the folder that holds the pages.
    const std::vector<QJsonObject> observed =
        Drive({}, QString::fromStdString(folder.string()), SaveEachTabSteps(names.size()));
    ASSERT_EQ(observed.size(), names.size());
    ExpectEachPageSavedInPlace(folder, names, observed);
    EXPECT_TRUE(LoggedDialogs().empty());

    // The next start opens them again from the stored list of open documents.
    driveProgram_ = QString::fromUtf8(ZOVEDITOR_PATH);
    // No arguments, and a working directory other than the pages' folder: the tabs can come only
    // from the stored list, and bare names would not be found from here.
    const std::vector<QJsonObject> restored = Drive({}, QString::fromStdString(root_.string()),
                                                    {QStringLiteral("wait-tab last page.html"),
                                                     QStringLiteral("record restored"), QStringLiteral("quit")});
    ASSERT_EQ(restored.size(), 1u);
    QJsonArray tabs;
    // The tabs are expected in command line order, each name decoded from its bytes, as some are
    // not valid UTF-8.
    for (const std::string& name : names)
        tabs.append(platform::DecodeFileName(QByteArray::fromStdString(name)));
    EXPECT_EQ(restored[0][QStringLiteral("tabs")].toArray(), tabs);
    EXPECT_TRUE(LoggedDialogs().empty());
}

TEST_F(ZovEditorProcess, AFileOfTheCommandLineThatCannotBeOpenedIsReportedAndTheProgramGoesOn)
{
    // The file is not created. Drive itself expects exit code 0, which is the check that the
    // program went on and quit normally.
    const QString missing = QString::fromStdString((root_ / "missing.html").string());
    // Asked to end once the file was reported: a quit that came earlier would go before the opening.
    Drive({QStringLiteral("-b"), missing}, QString::fromStdString(root_.string()),
          {QStringLiteral("wait-status An error occurred trying to open"), QStringLiteral("quit")});
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    // Two arguments but one dialog: "-b" is a switch, so only the missing file is reported.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][QStringLiteral("caption")].toString(), QStringLiteral("Markvane: Error Opening File"));
    EXPECT_TRUE(dialogs[0][QStringLiteral("text")].toString().contains(missing));
}

TEST_F(ZovEditorProcess, ALineBeginningWithMinusXRemovesTheAssociationsAndEndsWithSix)
{
    // Uses Start, not Drive, because Drive expects exit code 0 and this run must end by itself
    // with 6.
    const ProcessRun run = Start(QString::fromUtf8(ZOVEDITOR_PATH), {QStringLiteral("-X")});
    EXPECT_EQ(run.exitCode, 6) << run.standardError.toStdString();
    EXPECT_TRUE(LoggedDialogs().empty());
}
