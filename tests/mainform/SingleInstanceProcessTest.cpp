// One editor per desktop session: a second start hands its command line to
// the running one and ends with 7. The second starts are typed "at a shell"
// by the first instance's driver (its run step), so they come exactly when
// the first is ready.

#include "ZovEditorProcess.h"

#include "editor/interfaceclass.h"
#include "platform/LocalWindowName.h"
#include "support/ScopedVariable.h"

#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>


namespace {

constexpr uint32_t kAskBeforeSecondInstance = interfaceclass::kFlags2V45AskBeforeSecondInstance;
constexpr uint32_t kShippedFlags2V45 = 0x3ab70000;

class SingleInstanceProcess : public ZovEditorProcess {
protected:
    // The driver step that starts the program again in folder and notes its exit code.
    QString SecondStart(const QStringList& arguments, const std::filesystem::path& folder) const
    {
        QStringList words{QStringLiteral("cd"), Quoted(QString::fromStdString(folder.string())),
                          QStringLiteral("&& env -u QT_QPA_GENERIC_PLUGINS"), Quoted(QStringLiteral(ZOVEDITOR_PATH))};
        for (const QString& argument : arguments)
            words << Quoted(argument);
        return QStringLiteral("run ") + words.join(u' ') + QStringLiteral("; echo $? >> ") +
               Quoted(QString::fromStdString(ExitCodes().string()));
    }

    std::filesystem::path ExitCodes() const { return root_ / "second-start-exit-codes"; }

    std::string SecondExitCodes() const { return ReadText(ExitCodes()); }

    std::filesystem::path Folder(const char* name) const
    {
        const std::filesystem::path folder = root_ / name;
        std::filesystem::create_directories(folder);
        return folder;
    }

    static void SetAskBeforeSecondInstance(bool on)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kProgramKey + QStringLiteral("\\Editor\\Interface"), true));
        const uint32_t flags = registry.ValueExists(QStringLiteral("Flags2V45"))
                                   ? uint32_t(registry.ReadInteger(QStringLiteral("Flags2V45")))
                                   : kShippedFlags2V45;
        registry.WriteInteger(QStringLiteral("Flags2V45"),
                              int32_t(on ? flags | kAskBeforeSecondInstance : flags & ~kAskBeforeSecondInstance));
        registry.CloseKey();
        Restart();
    }

    static QString Quoted(QString word) { return u'\'' + word.replace(u'\'', QStringLiteral("'\\''")) + u'\''; }
};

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

TEST_F(SingleInstanceProcess, AHandOverOfOverTwentyThousandCharactersArrivesWhole)
{
    // Long relative paths (four folders of 240 characters each), so that few files make a long line.
    QString deep;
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
    ASSERT_GT(paths.join(u' ').size(), 20000);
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
    killed.start(QStringLiteral(ZOVEDITOR_PATH), {QStringLiteral("-quietstart")});
    QByteArray output;
    while (!output.contains("Running...") && killed.waitForReadyRead(60000))
        output += killed.readAllStandardOutput();
    ASSERT_TRUE(output.contains("Running..."));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    const auto socketFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "runtime"))
            count += entry.path().filename().string().starts_with("zov-TZOVEditorMessageWindow-");
        return count;
    };
    ASSERT_EQ(socketFiles(), 1) << "the killed instance leaves its socket behind";

    WriteText(Folder("later") / "later.html", "<p>later</p>\n");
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
        for (const std::filesystem::path& file : {ExitCodes(), root_ / "driver-report.jsonl",
                                                  std::filesystem::path(LogFile().toStdString())})
            std::filesystem::remove(file);
        const std::vector<QJsonObject> observed = Drive(
            {QStringLiteral("-quietstart")}, QString::fromStdString(root_.string()),
            {QStringLiteral("minimise"), QStringLiteral("record minimised"), SecondStart({}, root_),
             QStringLiteral("wait-restored"), QStringLiteral("record in front"), QStringLiteral("quit")},
            ask ? QStringLiteral("instruction~Run another instance? => 7\n") : QString());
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
    const bool listening = [&] {
        const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray::fromStdString(Folder("runtime").string()));
        return options.listen(LocalWindowName(QStringLiteral("TValOptionsForm")));
    }();
    ASSERT_TRUE(listening);

    const ProcessRun run = Start(QStringLiteral(ZOVEDITOR_PATH), {QStringLiteral("page.html")});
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
    QLocalSocket* window = options.nextPendingConnection();
    ASSERT_NE(window, nullptr);
    QByteArray request = window->readAll();
    while (request.isEmpty() && window->waitForReadyRead(5000))
        request += window->readAll();
    EXPECT_EQ(request, QByteArray("activate"));
}
