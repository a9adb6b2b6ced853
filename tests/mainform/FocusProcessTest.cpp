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
