// One editor per desktop session: a second start hands its command line to
// the running one and ends with 7. The second starts are typed "at a shell"
// by the first instance's driver (its run step), so they come exactly when
// the first is ready.

#include "ZovEditorProcess.h"

#include "editor/HandOverFrame.h"
#include "editor/RunningInstance.h"
#include "editor/interfaceclass.h"
#include "platform/LocalWindowName.h"
#include "support/ScopedVariable.h"

#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mask comes from the program's own class, so the test and the program agree on which bit
// switches the question.
constexpr uint32_t kAskBeforeSecondInstance = interfaceclass::kFlags2V45AskBeforeSecondInstance;
// Stands in when the registry holds no Flags2V45 yet. Starting from zero instead would also clear
// every other option kept in the same word.
constexpr uint32_t kShippedFlags2V45 = 0x3ab70000;

// A test passes shell lines to Drive as steps, so its second starts run as children of the first
// instance and inherit its environment. Their exit codes come back through a file under root_,
// because the driver's report does not carry them.
class SingleInstanceProcess : public ZovEditorProcess {
protected:
    // The driver step that starts the program again in folder and notes its exit code.
    QString SecondStart(const QStringList& arguments, const std::filesystem::path& folder) const
    {
        // For folder /r/other and the argument "my page.html" the step reads: run cd '/r/other' &&
        // env -u QT_QPA_GENERIC_PLUGINS '<program>' 'my page.html'; echo $? >> '<exit codes>'.
        // Taking the variable out keeps Qt from loading the generic plugins it names into the
        // second start as well.
        QStringList words{QStringLiteral("cd"), Quoted(QString::fromStdString(folder.string())),
                          QStringLiteral("&& env -u QT_QPA_GENERIC_PLUGINS"), Quoted(QString::fromUtf8(ZOVEDITOR_PATH))};
        // Each argument is quoted by itself, so a name with a space stays one argument of the
        // second start.
        for (const QString& argument : arguments)
            words << Quoted(argument);
        // The semicolon makes the shell note a code even when the start fails, or when cd fails
        // and nothing is started. Appending gives one line for each start, so a comparison with
        // "7\n" checks the number of starts as well as the code.
        return QStringLiteral("run ") + words.join(u' ') + QStringLiteral("; echo $? >> ") +
               Quoted(QString::fromStdString(ExitCodes().string()));
    }

    // The shell has already changed folder when it writes here, so this path has to be absolute; a
    // relative one would end up in the second start's folder.
    std::filesystem::path ExitCodes() const { return root_ / "second-start-exit-codes"; }

    std::string SecondExitCodes() const { return ReadText(ExitCodes()); }

    std::filesystem::path Folder(const char* name) const
    {
        const std::filesystem::path folder = root_ / name;
        // An existing folder is no error here, so tests may ask for the same name again, as the
        // loop over the listener cases does with "mine".
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Changes one bit in the stored flags word and then calls Restart. It returns void because
    // ASSERT_TRUE can only be used in such a function.
    static void SetAskBeforeSecondInstance(bool on)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kProgramKey + QStringLiteral("\\Editor\\Interface"), true));
        // The stored word wins over the shipped one, so bits set by an earlier call or by the
        // program survive. The arithmetic is done unsigned and cast back, because the registry
        // functions work with signed integers.
        const uint32_t flags = registry.ValueExists(QStringLiteral("Flags2V45"))
                                   ? uint32_t(registry.ReadInteger(QStringLiteral("Flags2V45")))
                                   : kShippedFlags2V45;
        registry.WriteInteger(QStringLiteral("Flags2V45"),
                              int32_t(on ? flags | kAskBeforeSecondInstance : flags & ~kAskBeforeSecondInstance));
        registry.CloseKey();
        Restart();
    }

    // Makes one shell word of any text. Nothing is special inside single quotes but the quote
    // itself, which is written by closing, escaping and reopening: it's becomes 'it'\''s'. The
    // parameter is a copy because replace changes the string in place.
    static QString Quoted(QString word) { return u'\'' + word.replace(u'\'', QStringLiteral("'\\''")) + u'\''; }

    // Acting as a second user takes root, which the test runs have.
    static bool CanActAsAnotherUser() { return ::geteuid() == 0; }

    // A folder every user may write to, as /tmp is (the test's own folder only lets them through).
    std::filesystem::path SharedFolder() const
    {
        namespace fs = std::filesystem;
        // Execute permission alone lets another user pass through to a path he knows, without
        // listing or writing in the test's own folder.
        fs::permissions(root_, fs::perms::others_exec, fs::perm_options::add);
        const fs::path shared = Folder("shared");
        // Set explicitly, since the umask would trim the mode given at creation. The sticky bit
        // lets users create files here but not remove or rename each other's, the same rules as in
        // /tmp.
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        return shared;
    }

    // The command line that runs python code as another user.
    static QStringList AsAnotherUser(const char* code)
    {
        // Clearing the supplementary groups matters, as the process would otherwise keep those of
        // root. Words appended to the list after the code reach Python as sys.argv[1] and onwards.
        return {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                QString::fromLatin1(code)};
    }

    // Another user listening under name, writing whatever reaches it to record.
    static std::unique_ptr<QProcess> Squatter(const QString& name, const std::filesystem::path& record)
    {
        // The record file is opened before "listening" is printed, so it exists, though empty,
        // once the caller goes on. Each piece is flushed as it arrives, so killing the listener
        // loses nothing it has received. Peers are served one after the other, each until it
        // closes its end.
        static constexpr char kListener[] = R"(import os, socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
server.listen(8)
with open(sys.argv[2], 'ab') as record:
    print('listening', flush=True)
    while True:
        peer, _ = server.accept()
        while data := peer.recv(65536):
            record.write(data)
            record.flush()
        peer.close()
)";
        QStringList command = AsAnotherUser(kListener);
        command << name << QString::fromStdString(record.string());
        // The caller owns the process. Destroying a QProcess kills what still runs, so a test that
        // leaves early through an ASSERT does not leave the listener behind.
        auto squatter = std::make_unique<QProcess>();
        squatter->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The argument list is passed by reference, so start sees it without its first word,
        // whichever of the two arguments is evaluated first.
        squatter->start(command.takeFirst(), command);
        // Waits for a complete line. The loop also ends when the process exits or stays silent for
        // 30 seconds; the line read below is then not the expected one and the check fails.
        while (!squatter->canReadLine() && squatter->waitForReadyRead(30000)) {
        }
        EXPECT_TRUE(squatter->readLine().startsWith("listening"));
        return squatter;
    }

    // Works out the socket name inside the test's own process. LocalWindowName takes the folder
    // from the environment, so the variable is set around the call and a program given the same
    // XDG_RUNTIME_DIR can be matched by name.
    static QString NameIn(const std::filesystem::path& runtimeFolder)
    {
        const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeFolder.string()));
        return LocalWindowName(kMessageWindowClass);
    }

    // The sockets of this user left anywhere below folder.
    static int OwnSockets(const std::filesystem::path& folder)
    {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            struct stat status;
            // lstat looks at the entry itself, so a link to a socket does not count. The owner
            // check leaves out the socket file of the other user's listener, which stays in the
            // shared folder after that process is killed. An entry that vanishes meanwhile adds 0.
            count += ::lstat(entry.path().c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
                     status.st_uid == ::geteuid();
        }
        return count;
    }
};

// Has to name the same user that setpriv switches to, so that a folder given to this id really
// belongs to the listener's user. The number is used when the user database has no such entry.
uid_t Nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : uid_t(65534);
}

// Keeps the order of the report, so comparing lists also checks the order of the tabs. A report
// without "tabs" gives an empty list, not an error.
QStringList ObservedTabs(const QJsonObject& observed)
{
    QStringList tabs;
    for (const QJsonValue& tab : observed[QStringLiteral("tabs")].toArray())
        tabs << tab.toString();
    return tabs;
}

} // namespace

TEST_F(SingleInstanceProcess, ASecondStartHandsItsFilesOverAndTheirNamesAreFoundWhereItWasStarted)
{
    // Both names are given relative to this folder, and the one with a space shows that the
    // hand-over keeps arguments apart instead of splitting a joined line.
    const std::filesystem::path other = Folder("other");
    WriteText(other / "page.html", "<p>relative</p>\n");
    WriteText(other / "my page.html", "<p>with a space</p>\n");
    WriteText(Folder("site") / "abs.html", "<p>absolute</p>\n");
    const QString absolute = QString::fromStdString((root_ / "site" / "abs.html").string());
    // The first instance runs elsewhere, where none of the relative names exists.
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("-quietstart")}, QString::fromStdString(Folder("first").string()),
        {SecondStart({QStringLiteral("page.html"), QStringLiteral("my page.html"), absolute}, other),
         QStringLiteral("wait-tab abs.html"), QStringLiteral("record handed over"), QStringLiteral("quit")});
    EXPECT_EQ(SecondExitCodes(), "7\n");
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(ObservedTabs(observed[0]),
              (QStringList{QStringLiteral("page.html"), QStringLiteral("my page.html"), QStringLiteral("abs.html")}));
    // A line that names files is handed over without the second-instance question.
    EXPECT_TRUE(LoggedDialogs().empty());
}

TEST_F(SingleInstanceProcess, AnyFileNameOfASecondStartOpensAndSavesUnderItsOwnBytes)
{
    // The names are relative to the second start's folder, which is no UTF-8 name either.
    const std::filesystem::path sender = root_ / "sender \xE9";
    const std::vector<std::string> names = WriteAwkwardlyNamedPages(sender);
    // A driver step is a QString, which cannot carry bytes that are no valid UTF-8. The command
    // therefore goes into a script file, with the folder spelled by BashWord, and the step only
    // names that script. The surrounding text does the same as SecondStart: change folder, drop
    // the plugin variable, append the exit code.
    const QString script = EditorScript(
        "second-start", names,
        QStringLiteral("cd ") + BashWord(sender.string()) + QStringLiteral(" && env -u QT_QPA_GENERIC_PLUGINS "),
        QStringLiteral("; echo $? >> ") + BashWord(ExitCodes().string()));
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("-quietstart")}, QString::fromStdString(Folder("first").string()),
              QStringList{QStringLiteral("run /bin/bash ") + Quoted(script)} + SaveEachTabSteps(names.size()));
    EXPECT_EQ(SecondExitCodes(), "7\n");
    // One report for each file: the steps save and record every tab in turn, and the pages are
    // then compared with these reports.
    ASSERT_EQ(observed.size(), names.size());
    ExpectEachPageSavedInPlace(sender, names, observed);
    EXPECT_TRUE(LoggedDialogs().empty());
}

TEST_F(SingleInstanceProcess, AHandOverOfOverTwentyThousandCharactersArrivesWhole)
{
    // Long relative paths (four folders of 240 characters each), so that few files make a long line.
    QString deep;
    // Each folder name stays below the usual limit of 255 bytes for one name. Four of them with
    // their slashes make 964 characters, and a file name of 12 brings each path to 976.
    for (const char letter : {'a', 'b', 'c', 'd'})
        deep += QString(240, QLatin1Char(letter)) + u'/';
    const std::filesystem::path many = Folder("many");
    QStringList paths;
    QStringList names;
    for (int i = 0; i < 21; ++i) {
        names << QStringLiteral("page-%1.html").arg(i, 2, 10, QLatin1Char('0'));
        paths << deep + names.back();
        WriteText(many / paths.back().toStdString(), "<p>x</p>\n");
    }
    // 21 paths of 976 characters and 20 spaces make 20516, so this guards the premise of the test
    // should the lengths above be changed.
    ASSERT_GT(paths.join(u' ').size(), 20000);
    // Waiting for the last name is enough when files open in the order given; the comparison of
    // the whole list below shows any that is missing or out of place.
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("-quietstart")}, QString::fromStdString(root_.string()),
              {SecondStart(paths, many), QStringLiteral("wait-tab ") + names.back(), QStringLiteral("record"),
               QStringLiteral("quit")});
    EXPECT_EQ(SecondExitCodes(), "7\n");
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(ObservedTabs(observed[0]), names);
}

TEST_F(SingleInstanceProcess, AfterTheFirstInstanceWasKilledTheNextStartTakesItsPlace)
{
    QProcessEnvironment probe;
    probe.insert(QStringLiteral("ZOV_STARTUP_PROBE"), QStringLiteral("1"));
    QProcess killed;
    killed.setProcessEnvironment(ProgramEnvironment(probe));
    killed.start(QString::fromUtf8(ZOVEDITOR_PATH), {QStringLiteral("-quietstart")});
    QByteArray output;
    // The output is collected over several reads, because the awaited text may arrive in pieces. A
    // timeout or an early exit ends the loop, and the assertion after it then fails.
    while (!output.contains("Running...") && killed.waitForReadyRead(60000))
        output += killed.readAllStandardOutput();
    ASSERT_TRUE(output.contains("Running..."));
    // SIGKILL cannot be handled, so no cleanup code of the program runs and its socket file stays
    // on disk.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    // Counts by the start of the file name, so the rest of the name does not matter. It is called
    // once before and once after the next run, hence a lambda and not a number.
    const auto socketFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "runtime"))
            count += entry.path().filename().string().starts_with("zov-TZOVEditorMessageWindow-");
        return count;
    };
    ASSERT_EQ(socketFiles(), 1) << "the killed instance leaves its socket behind";

    WriteText(Folder("later") / "later.html", "<p>later</p>\n");
    // The new first instance meets the leftover socket file. That the second start ends with 7 and
    // its page appears here shows that the new instance really listens under the name.
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("-quietstart")}, QString::fromStdString(root_.string()),
              {SecondStart({QStringLiteral("later.html")}, root_ / "later"), QStringLiteral("wait-tab later.html"),
               QStringLiteral("record"), QStringLiteral("quit")});
    EXPECT_EQ(SecondExitCodes(), "7\n");
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(ObservedTabs(observed[0]), QStringList{QStringLiteral("later.html")});
    EXPECT_EQ(socketFiles(), 0) << "an orderly exit takes its socket along";
}

TEST_F(SingleInstanceProcess, ABareSecondStartBringsTheFirstToTheFrontAskingFirstWhenTheOptionSaysSo)
{
    for (const bool ask : {false, true}) {
        SCOPED_TRACE(ask ? "asking" : "not asking");
        SetAskBeforeSecondInstance(ask);
        // Exit codes are appended, so without this the second round would read "7\n7\n"; the
        // counts of reports and dialogs below likewise need fresh files. Removing a file that does
        // not exist is no error, which covers the first round.
        for (const std::filesystem::path& file : {ExitCodes(), root_ / "driver-report.jsonl",
                                                  std::filesystem::path(LogFile().toStdString())})
            std::filesystem::remove(file);
        // The window is minimised before the second start, so the later report can differ only if
        // that start brought it back. The last argument scripts the answer to the question; with
        // the option off nothing is scripted, as no dialog may appear.
        const std::vector<QJsonObject> observed = Drive(
            {QStringLiteral("-quietstart")}, QString::fromStdString(root_.string()),
            {QStringLiteral("minimise"), QStringLiteral("record minimised"), SecondStart({}, root_),
             QStringLiteral("wait-restored"), QStringLiteral("record in front"), QStringLiteral("quit")},
            ask ? QStringLiteral("instruction~Run another instance? => 7\n") : QString());
        // This 7 is the exit code of the second start. The 7 in the script above and in the log
        // below is the answer to the dialog, a separate value.
        EXPECT_EQ(SecondExitCodes(), "7\n");
        ASSERT_EQ(observed.size(), 2u);
        EXPECT_TRUE(observed[0][QStringLiteral("minimised")].toBool());
        EXPECT_FALSE(observed[1][QStringLiteral("minimised")].toBool());
        const std::vector<QJsonObject> dialogs = LoggedDialogs();
        ASSERT_EQ(dialogs.size(), ask ? 1u : 0u);
        if (!ask)
            continue;
        const QJsonObject& question = dialogs[0];
        EXPECT_EQ(question[QStringLiteral("caption")].toString(), QStringLiteral("Markvane: Run Another Instance?"));
        EXPECT_EQ(question[QStringLiteral("instruction")].toString(), QStringLiteral("Run another instance?"));
        EXPECT_TRUE(question[QStringLiteral("text")].toString().startsWith(
            QStringLiteral("Another instance of Markvane is already running.\n\nNote that")));
        EXPECT_EQ(question[QStringLiteral("footer")].toString(),
                  QStringLiteral("This question can be disabled in the 'Startup' page at 'Options->Editor Options'."));
        EXPECT_EQ(question[QStringLiteral("answer")].toInt(), 7);
    }
}

TEST_F(SingleInstanceProcess, WhileTheEngineOptionsWindowIsOpenAStartIsRefusedWithTen)
{
    // The engine's options window as other processes find it.
    QLocalServer options;
    // The name is formed with the runtime folder set for this lambda alone, while the server
    // itself lives outside it, because it must still be listening when the program starts.
    const bool listening = [&] {
        const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray::fromStdString(Folder("runtime").string()));
        return options.listen(LocalWindowName(QStringLiteral("TValOptionsForm")));
    }();
    ASSERT_TRUE(listening);

    // Start returns after the program has ended, so everything the test checks from here on has
    // already happened.
    const ProcessRun run = Start(QString::fromUtf8(ZOVEDITOR_PATH), {QStringLiteral("page.html")});
    EXPECT_EQ(run.exitCode, 10) << run.standardError.toStdString();
    const std::vector<QJsonObject> dialogs = LoggedDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0][QStringLiteral("caption")].toString(), QStringLiteral("Markvane: Close Window First"));
    EXPECT_EQ(dialogs[0][QStringLiteral("instruction")].toString(), QStringLiteral("Please close window."));
    EXPECT_EQ(dialogs[0][QStringLiteral("text")].toString(),
              QStringLiteral("Before running Markvane Zaru, both the options dialog box and Configuration Editor "
                             "must be closed."));
    // The window was asked to come to the front.
    ASSERT_TRUE(options.waitForNewConnection(5000));
    // The connection was made while the test was blocked in Start. It waited in the listen queue,
    // and bytes sent before the other end closed can still be read.
    QLocalSocket* window = options.nextPendingConnection();
    ASSERT_NE(window, nullptr);
    QByteArray request = window->readAll();
    while (request.isEmpty() && window->waitForReadyRead(5000))
        request += window->readAll();
    EXPECT_EQ(request, QByteArray("activate"));
}

TEST_F(SingleInstanceProcess, AnotherUsersListenerNeitherGetsTheCommandLineNorEndsTheStart)
{
    if (!CanActAsAnotherUser())
        GTEST_SKIP() << "starting a process as another user needs root";
    const std::filesystem::path shared = SharedFolder();
    // Only the path is worked out here, with TMPDIR set as the program will get it. Whatever lies
    // there is removed at the start of each case.
    const std::filesystem::path standIn = [&] {
        const ScopedVariable temporary("TMPDIR", QByteArray::fromStdString(shared.string()));
        return std::filesystem::path(PrivateRuntimeFolder().toStdString());
    }();
    struct Case {
        const char* what;
        bool runtimeFolderSet; // XDG_RUNTIME_DIR names the shared folder; else it is unset
        bool folderTakenFirst; // the other user made the stand-in runtime folder, open to all
    };
    for (const Case& place : {Case{"the temporary folder, no runtime folder", false, false},
                              Case{"the stand-in runtime folder, made first by the other user", false, true},
                              Case{"a runtime folder open to every user", true, false}}) {
        SCOPED_TRACE(place.what);
        // Each case decides anew who makes this folder. In the first one nobody has, so the check
        // at the end of the loop sees what the program itself created.
        std::filesystem::remove_all(standIn);
        QString name = NameIn(shared);
        if (place.folderTakenFirst) {
            std::filesystem::create_directory(standIn);
            std::filesystem::permissions(standIn, std::filesystem::perms::all);
            // The id -1 leaves the group unchanged. The folder now belongs to the other user, and
            // the listener's name is moved into it.
            ASSERT_EQ(::chown(standIn.c_str(), Nobody(), gid_t(-1)), 0);
            name = NameIn(standIn);
        }
        // Binding to an existing path fails, and a killed listener leaves its socket file, so the
        // name must be free before the next one starts.
        std::filesystem::remove(name.toStdString()); // left by the last case's listener
        const std::filesystem::path record = shared / "received";
        std::filesystem::remove(record);
        // Squatter returns once the listener is ready, so the name is already taken when the
        // program starts.
        const std::unique_ptr<QProcess> squatter = Squatter(name, record);

        WriteText(Folder("mine") / "mine.html", "<p>mine</p>\n");
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(shared.string()));
        // Empty counts as unset.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           place.runtimeFolderSet ? QString::fromStdString(shared.string()) : QString());
        const std::vector<QJsonObject> observed =
            Drive({QString::fromStdString((root_ / "mine" / "mine.html").string())}, QString::fromStdString(root_.string()),
                  {QStringLiteral("wait-tab mine.html"), QStringLiteral("record"), QStringLiteral("quit")}, {},
                  environment);
        // The listener is stopped only after the whole run, so it could have received something at
        // any moment of it.
        squatter->kill();
        squatter->waitForFinished(10000);
        ASSERT_EQ(observed.size(), 1u);
        EXPECT_TRUE(ObservedTabs(observed[0]).contains(QStringLiteral("mine.html")));
        EXPECT_EQ(ReadText(record), "") << "the other user was handed the command line";
        EXPECT_EQ(OwnSockets(shared), 0) << "the socket stays after the program ended on SIGTERM";
        // Only in this case did the program have to make the folder itself. lstat would show a
        // link as a link, and the mask 07777 takes in the set-id and sticky bits, so a mode of
        // 01700 would fail too.
        if (!place.runtimeFolderSet && !place.folderTakenFirst) {
            struct stat status;
            ASSERT_EQ(::lstat(standIn.c_str(), &status), 0);
            EXPECT_TRUE(S_ISDIR(status.st_mode));
            EXPECT_EQ(status.st_uid, ::geteuid());
            EXPECT_EQ(status.st_mode & 07777, 0700u);
        }
    }
}

TEST_F(SingleInstanceProcess, AHandOverFromAnotherUserIsRefused)
{
    if (!CanActAsAnotherUser())
        GTEST_SKIP() << "starting a process as another user needs root";
    const std::filesystem::path shared = SharedFolder();
    const QString name = NameIn(shared);
    // What the other user sends: a file for the running instance to open.
    WriteText(shared / "theirs.html", "<p>theirs</p>\n");
    // The frame is built with the program's own encoder, so it is well formed and a refusal cannot
    // be put down to its format.
    HandOverFrame frame;
    frame.arguments = QStringList{QString::fromStdString((shared / "theirs.html").string())};
    frame.folder = QString::fromStdString(shared.string());
    WriteText(shared / "frame", frame.Encode().toStdString());
    // One line: the driver's steps are lines.
    static constexpr char kSender[] = "import socket, sys; peer = socket.socket(socket.AF_UNIX); "
                                      "peer.connect(sys.argv[1]); peer.sendall(open(sys.argv[2], 'rb').read())";
    QStringList sender = AsAnotherUser(kSender);
    sender << name << QString::fromStdString((shared / "frame").string());
    // The Python code contains semicolons, parentheses and single quotes, which the shell would
    // otherwise interpret; Quoted turns 'rb' into text that arrives unchanged.
    for (QString& word : sender)
        word = Quoted(word);
    WriteText(Folder("mine") / "mine.html", "<p>mine</p>\n");

    // The second start inherits this environment from the first instance's driver, so both form
    // the same socket name in the shared folder.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(shared.string()));
    // The socket is opened to every user, so that only the check of the sender stands in the way.
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("-quietstart")}, QString::fromStdString(root_.string()),
              {QStringLiteral("run chmod 0777 ") + Quoted(name) + QStringLiteral(" && ") + sender.join(u' '),
               SecondStart({QStringLiteral("mine.html")}, root_ / "mine"), QStringLiteral("wait-tab mine.html"),
               QStringLiteral("record"), QStringLiteral("quit")},
              {}, environment);
    // The sender's step notes no exit code, so the single line belongs to this user's own second
    // start, which was still accepted after the refused one.
    EXPECT_EQ(SecondExitCodes(), "7\n");
    ASSERT_EQ(observed.size(), 1u);
    // The other user's line was read before this user's: had it been queued, its file would be open by now.
    EXPECT_EQ(ObservedTabs(observed[0]), QStringList{QStringLiteral("mine.html")});
}
