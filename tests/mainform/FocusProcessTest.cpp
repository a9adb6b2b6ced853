// Where the keys go after a box or the tip window: to the control the user
// was typing in, never to the bare main window, and never into a document
// while the tip window is meant to take them.

#include "ZovEditorProcess.h"

#include <QJsonArray>

namespace {

// Where the window system gives the focus, on an X server with a window
// manager when one can be started; the offscreen platform stands in otherwise.
class FocusProcess : public ZovEditorProcess {
protected:
    void SetUp() override
    {
        ZovEditorProcess::SetUp();
        realDisplay_ = RealDisplayAvailable();
    }
};

QString FocusedControl(const QJsonObject& observed)
{
    return observed[QStringLiteral("focus")][QStringLiteral("control")].toString();
}

QString FocusedWindow(const QJsonObject& observed)
{
    return observed[QStringLiteral("focus")][QStringLiteral("window")].toString();
}

// The shown window of that object name or caption.
std::optional<QJsonObject> Window(const QJsonObject& observed, const QString& name)
{
    for (const QJsonValue window : observed[QStringLiteral("windows")].toArray())
        if (window[QStringLiteral("name")].toString() == name || window[QStringLiteral("caption")].toString() == name)
            return window.toObject();
    return std::nullopt;
}

} // namespace

// Each command puts a box before the user; afterwards End must still move the
// caret of the document, as it did before the box.
TEST_F(FocusProcess, AfterABoxTheKeysGoToTheControlThatHadTheFocus)
{
    const QString site = SiteWith(root_, "page.html", "abcdef\n");
    // A line past the end is refused with a box.
    const QStringList commands = {QStringLiteral("CopyProgramInfoToClipboard"), QStringLiteral("ToolsTidy"),
                                  QStringLiteral("EditWithUltraEdit"), QStringLiteral("EditGoToLine")};
    QStringList steps = {QStringLiteral("wait-tab page.html")};
    for (const QString& command : commands)
        steps << QStringLiteral("key Home") << QStringLiteral("trigger ") + command << QStringLiteral("key End")
              << QStringLiteral("record ") + command;
    steps << QStringLiteral("quit");
    const std::vector<QJsonObject> observed =
        Drive({QStringLiteral("page.html")}, site, steps, QStringLiteral("caption~Go To Line => 1 fields=99|\n"));
    ASSERT_EQ(observed.size(), size_t(commands.size()));
    for (size_t index = 0; index < observed.size(); ++index) {
        SCOPED_TRACE(commands[qsizetype(index)].toStdString());
        EXPECT_EQ(FocusedControl(observed[index]), QStringLiteral("LMDEdit1"));
        EXPECT_EQ(observed[index][QStringLiteral("caretColumn")].toInt(), 7);
    }
    // Every command did show its box.
    EXPECT_GE(LoggedDialogs().size(), size_t(commands.size()));
}

// The tips at start take the keys: Enter closes them instead of breaking the
// document's first line, and once they are closed by the mouse the keys reach
// the document again.
TEST_F(FocusProcess, TheTipWindowTakesTheKeysAndGivesThemBack)
{
    tipsAtStart_ = true;
    const QString site = SiteWith(root_, "page.html", "abcdef\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html")}, site,
        {QStringLiteral("wait-tab page.html"), QStringLiteral("wait-window OlmTipForm"),
         QStringLiteral("wait-focus-in OlmTipForm"),
         QStringLiteral("record tips"), QStringLiteral("key-here Return"), QStringLiteral("record entered"),
         QStringLiteral("trigger HelpStartupTips"), QStringLiteral("wait-window OlmTipForm"),
         QStringLiteral("click-button OlmTipForm OK"), QStringLiteral("key End"), QStringLiteral("record clicked"),
         QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 3u);
    EXPECT_EQ(FocusedWindow(observed[0]), QStringLiteral("OlmTipForm"));
    EXPECT_FALSE(Window(observed[1], QStringLiteral("OlmTipForm")));
    EXPECT_EQ(RecordedEditorText(observed[1]), QStringLiteral("abcdef\n"));
    EXPECT_EQ(FocusedControl(observed[2]), QStringLiteral("LMDEdit1"));
    EXPECT_EQ(observed[2][QStringLiteral("caretColumn")].toInt(), 7);
}

// A box the program puts up keeps the user's attention: the tip window never
// stands above it, and the tips due meanwhile come once it has been answered.
TEST_F(FocusProcess, TheTipWindowNeverCoversABoxOfTheProgram)
{
    tipsAtStart_ = true;
    const QString site = SiteWith(root_, "~zov_page.html", "abcdef\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("~zov_page.html")}, site,
        {QStringLiteral("wait-window modal"), QStringLiteral("sleep 500"), QStringLiteral("record box"),
         QStringLiteral("click-button modal Yes"), QStringLiteral("wait-window OlmTipForm"),
         QStringLiteral("wait-focus-in OlmTipForm"), QStringLiteral("record answered"), QStringLiteral("quit")},
        QStringLiteral("any~zov_ => show\n"));
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_TRUE(Window(observed[0], QStringLiteral("Markvane: Open this Document?")));
    EXPECT_FALSE(Window(observed[0], QStringLiteral("OlmTipForm")));
    const std::optional<QJsonObject> tips = Window(observed[1], QStringLiteral("OlmTipForm"));
    ASSERT_TRUE(tips);
    EXPECT_FALSE((*tips)[QStringLiteral("onTop")].toBool());
    EXPECT_EQ(FocusedWindow(observed[1]), QStringLiteral("OlmTipForm"));
}

// A box at start (a damaged inserter file) comes with the tips: once it is
// answered with Esc, the tips take the keys, not the document behind them.
TEST_F(FocusProcess, TheTipsTakeTheKeysAfterABoxAtStart)
{
    tipsAtStart_ = true;
    const std::filesystem::path data = root_ / "data" / "Nortavel" / "Markvane Zaru" / "11.0";
    std::filesystem::create_directories(data);
    RegistryFolders::WriteText(data / "taginsertercfg.txt", "not an inserter configuration\n");
    const QString site = SiteWith(root_, "page.html", "abcdef\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html")}, site,
        {QStringLiteral("wait-tab page.html"), QStringLiteral("wait-window modal"), QStringLiteral("sleep 300"),
         QStringLiteral("key-here Escape"), QStringLiteral("wait-window OlmTipForm"),
         QStringLiteral("wait-focus-in OlmTipForm"), QStringLiteral("key-here X"), QStringLiteral("record typed"), QStringLiteral("quit")},
        QStringLiteral("caption~Failed to Load Inserter => show\n"));
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(FocusedWindow(observed[0]), QStringLiteral("OlmTipForm"));
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("abcdef\n"));
}

// A notice that comes by itself (a page with long lines, on its first
// showing) leaves the keys to the text; once closed it stays away for the
// rest of the run, on any other such page too.
TEST_F(FocusProcess, ANoticeThatComesByItselfLeavesTheKeysToTheTextAndComesOnceARun)
{
    const std::string longLine = "<p>" + std::string(2100, 'a') + "</p>\n";
    SiteWith(root_, "long1.html", longLine);
    SiteWith(root_, "long2.html", longLine);
    const QString site = SiteWith(root_, "short.html", "abcdef\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("long1.html"), QStringLiteral("long2.html"), QStringLiteral("short.html")}, site,
        {QStringLiteral("wait-caption short.html"), QStringLiteral("sleep 500"), QStringLiteral("record start"),
         QStringLiteral("trigger ViewFirstDocument"), QStringLiteral("wait-window OlmTipForm"),
         QStringLiteral("sleep 1000"), QStringLiteral("key-here X"), QStringLiteral("record notice"),
         QStringLiteral("click-button OlmTipForm OK"), QStringLiteral("trigger ViewNextDocument"),
         QStringLiteral("wait-caption long2.html"), QStringLiteral("sleep 1500"), QStringLiteral("record again"),
         QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 3u);
    EXPECT_FALSE(Window(observed[0], QStringLiteral("OlmTipForm")));
    EXPECT_TRUE(Window(observed[1], QStringLiteral("OlmTipForm")));
    EXPECT_EQ(FocusedControl(observed[1]), QStringLiteral("LMDEdit1"));
    EXPECT_TRUE(RecordedEditorText(observed[1]).startsWith(QStringLiteral("x<p>")));
    EXPECT_FALSE(Window(observed[2], QStringLiteral("OlmTipForm")));
}

// One Esc closes a menu opened from the menu bar, and the next keys reach
// the document again, as in other editors of the desktop.
TEST_F(FocusProcess, OneEscClosesAMenuOfTheMenuBarAndTheKeysGoBackToTheText)
{
    const QString site = SiteWith(root_, "page.html", "abcdef\n");
    const std::vector<QJsonObject> observed = Drive(
        {QStringLiteral("page.html")}, site,
        {QStringLiteral("wait-tab page.html"), QStringLiteral("key Home"), QStringLiteral("click-menu Edit"),
         QStringLiteral("sleep 300"), QStringLiteral("key-here Escape"), QStringLiteral("sleep 300"),
         QStringLiteral("key-here X"), QStringLiteral("record typed"), QStringLiteral("quit")});
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(FocusedControl(observed[0]), QStringLiteral("LMDEdit1"));
    EXPECT_EQ(RecordedEditorText(observed[0]), QStringLiteral("xabcdef\n"));
}

// A question the program asks by itself (the getting-started page, due here
// after half a second) waits for a pause in the typing, and keys typed just as
// it comes never answer it. The pause asked for is long (twelve seconds, of
// which the question is deaf for four; counted from the start before any key),
// so that a loaded machine's slow start or steps cannot open a pause in the
// typing or close the deaf moment early.
TEST_F(FocusProcess, AQuestionNobodyAskedForWaitsForAPauseInTheTypingAndTakesNoKeyAtFirst)
{
    const QString site = SiteWith(root_, "page.html", "abcdef\n");
    QStringList steps = {QStringLiteral("wait-tab page.html"), QStringLiteral("key End")};
    constexpr int kTypedLines = 10;
    for (int line = 0; line < kTypedLines; ++line)
        steps << QStringLiteral("key-here X") << QStringLiteral("key-here Return") << QStringLiteral("sleep 300");
    steps << QStringLiteral("record typed") << QStringLiteral("wait-window modal") << QStringLiteral("key-here Return")
          << QStringLiteral("key-here Space") << QStringLiteral("record asked") << QStringLiteral("click-button modal No")
          << QStringLiteral("quit");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("ZOV_GETTING_STARTED_DELAY_MS"), QStringLiteral("500"));
    environment.insert(QStringLiteral("ZOV_KEYBOARD_QUIET_MS"), QStringLiteral("12000"));
    const std::vector<QJsonObject> observed = Drive({QStringLiteral("page.html")}, site, steps,
                                                    QStringLiteral("caption~View Getting Started => show\n"), environment);
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_FALSE(Window(observed[0], QStringLiteral("Markvane: View Getting Started Page?")));
    EXPECT_EQ(RecordedEditorText(observed[0]).count(QLatin1Char('x')), kTypedLines);
    EXPECT_TRUE(Window(observed[1], QStringLiteral("Markvane: View Getting Started Page?")));
    EXPECT_EQ(OpenedDocuments(), std::string());
}
