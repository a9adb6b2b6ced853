// The Help menu and its neighbours in the main window: help topics and web
// pages through the engine, the About box's update check, the program
// information on the clipboard, and dynamic help with its item and F1.

#include "mainform/MainFormTestSupport.h"

#include "editor/DynamicHelpProbe.h"
#include "editor/EngineBinding.h"
#include "editor/WebHelp.h"
#include "editor/interfaceclass.h"
#include "support/LocalHttpServer.h"
#include "support/OpenedUrls.h"

#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {


// The engine's own boxes (About, a missing topic) answer through the dialog log, or a script once it is written.
class HelpCommandsTest : public MainWindowTest {
protected:
    // The base class goes first because the log path is built from root_. The final 1 makes setenv
    // replace any value the variable already had.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setenv("ZOV_DIALOG_LOG", (root_ / "engine-dialogs.log").c_str(), 1);
    }
    // The base class tears down while both variables are still set. The environment belongs to the
    // whole process, so they are removed afterwards and don't reach the next test. Unsetting the
    // script variable does no harm when no script was written.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        unsetenv("ZOV_DIALOG_LOG");
        unsetenv("ZOV_DIALOG_SCRIPT");
    }

    // The answers are written to a file and the engine is pointed at it. The temporary stream
    // closes at the end of its statement, so the file is complete before the variable names it. A
    // second call replaces the earlier script.
    void AnswerEngineDialogs(const char* script)
    {
        const std::filesystem::path file = root_ / "engine-dialogs.txt";
        std::ofstream(file) << script;
        setenv("ZOV_DIALOG_SCRIPT", file.c_str(), 1);
    }

    // A line counts once if it holds the caption as a complete JSON value. Because the closing
    // quote is part of the search, the caption "About" alone would not match a box whose caption
    // goes on after that word.
    size_t EngineDialogsWithCaption(const std::string& caption) const
    {
        size_t count = 0;
        for (const std::string& line : FileLines(root_ / "engine-dialogs.log"))
            count += line.find("\"caption\":\"" + caption + "\"") != std::string::npos;
        return count;
    }

    QString StatusText() const { return window_->StatusTextStatusBarLabel->text(); }

    // The engine's help calls traced since the last look.
    std::vector<std::string> HelpCalls()
    {
        // Reading starts at the line where the last look stopped, so each call returns only the
        // new help calls and moves the mark to the end. A line is cut just after the closing
        // parenthesis, which drops the result: `ZOVDisplayHelpW(window,35002,"tools.htm",0)=1`
        // loses its "=1". With no ")=" in the line, npos + 1 is 0 and the entry is an empty
        // string, which equals no expected call.
        std::vector<std::string> calls;
        const std::vector<std::string> lines = TraceLines();
        for (size_t i = tracedLines_; i < lines.size(); ++i)
            if (lines[i].rfind("ZOVDisplayHelpW(", 0) == 0)
                calls.push_back(lines[i].substr(0, lines[i].find(")=") + 1));
        tracedLines_ = lines.size();
        return calls;
    }

    // This counts over the whole trace and leaves tracedLines_ alone, so a caller compares two
    // totals to learn whether a step asked anything.
    size_t NameQuestions() const
    {
        size_t questions = 0;
        for (const std::string& line : TraceLines())
            questions += line.rfind("ZOVGetInteger4EZW(", 0) == 0;
        return questions;
    }

    // Writing the bit alone changes nothing on screen; EnableDynamicHelp then brings the button
    // and the timer in line with it. The View menu's item is not involved, so a test can start
    // from either state.
    void SetDynamicHelpOption(bool on)
    {
        uint32_t& flags = prg->Interface->Flags5;
        flags = on ? (flags | interfaceclass::kFlags5DynamicHelp) : (flags & ~interfaceclass::kFlags5DynamicHelp);
        window_->Help().EnableDynamicHelp();
    }

    // The button is looked up through the menu bar's corner, so the tests see the widget that is
    // really installed there. Qt returns null when the corner is empty.
    QWidget* DynamicHelpButton() const { return window_->EditorMainMenuBar->cornerWidget(Qt::TopRightCorner); }

    OpenedUrls caught_;
    size_t tracedLines_ = 0;
};

// An address as the desktop receives it: its escapes in Qt's normal form.
std::vector<QUrl> Caught(const QString& address) { return {QUrl(address)}; }

// The expected call has the same form as the entries of HelpCalls, without a result, so the two
// compare as plain strings.
std::string HelpCall(int command, const QString& text)
{
    return "ZOVDisplayHelpW(window," + std::to_string(command) + ",\"" + text.toStdString() + "\",0)";
}

} // namespace

TEST_F(HelpCommandsTest, TopicsAndWebPagesReachTheEngineWithTheirNameOrAddress)
{
    TZOVQEForm& window = OpenShowing(QStringLiteral("<p>text</p>"));
    const QString maker = QStringLiteral("https://") + MakerPagesHost().toQString();
    // Command 35002 goes with the name of a help topic and 35001 with a full web address. Only
    // rows of the second kind are compared with the addresses that caught_ holds.
    const struct {
        QAction* item;
        int command;
        QString text;
    } cases[] = {
        {window.HelpContents, 35002, QStringLiteral("getting_started.htm")},
        {window.HelpContentsBtnItem, 35002, QStringLiteral("getting_started.htm")},
        {window.ToolsHelp, 35002, QStringLiteral("tools.htm")},
        {window.EditorPopupHelp, 35002, QStringLiteral("selected_text_processing.htm")},
        {window.HelpOnline, 35001, maker + QStringLiteral("/markvane/v110/docs/")},
        {window.LinksSupportForum, 35001, maker + QStringLiteral("/ZOVForum/")},
        {window.LinksSpecsHTML5, 35001, QStringLiteral("https://www.w3.org/TR/html5/")},
        {window.LinksSection508Accessibility, 35001, QStringLiteral("https://www.section508.gov/?source=Markvane")},
        {window.GiveFeedback, 35001, FeedbackFormAddress().toQString()},
    };
    // This look is thrown away: it moves the mark past whatever opening the window traced, so the
    // first row sees only its own call.
    HelpCalls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        caught_.urls.clear();
        c.item->trigger();
        // Comparing whole vectors also demands that a trigger makes exactly one help call, not
        // merely that the right one is among them.
        EXPECT_EQ(HelpCalls(), std::vector<std::string>{HelpCall(c.command, c.text)});
        if (c.command == 35001) {
            EXPECT_EQ(caught_.urls, Caught(c.text));
        }
    }
    // The status bar still holds the text of the last row, so GiveFeedback has to stay at the end
    // of the table.
    EXPECT_EQ(StatusText(), QStringLiteral("Opening web page to send feedback, please wait..."));
}

TEST_F(HelpCommandsTest, TheAboutBoxStartsTheUpdateCheckOnlyWhenAskedTo)
{
    LocalHttpServer server;
    qputenv("ZOV_UPDATE_SERVER", server.url(QString()).toUtf8());
    TZOVQEForm& window = Open();
    // Each reading of the clock is 10000 ticks after the one before, so time seems to pass quickly
    // without the test waiting. The lambda is mutable because it keeps the running count itself.
    window.SetTickSource([tick = uint32_t(0)]() mutable { return tick += 10000; });
    // No script is written yet, so the box is logged and closes without asking for a check; the
    // busy flag stays 0.
    window.HelpAboutZOV->trigger();
    EXPECT_EQ(EngineDialogsWithCaption("About Markvane Zaru"), 1u);
    EXPECT_EQ(window.Updates().UpdateCheckBusy, 0);

    // Now the box is answered with 100, the answer that asks for the check. The flag is 1 right
    // after the trigger returns, so the request is still running, and qWaitFor lets the event loop
    // finish it within ten seconds.
    AnswerEngineDialogs("caption~About => 100\n");
    window.HelpAboutZOV->trigger();
    EXPECT_EQ(window.Updates().UpdateCheckBusy, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Updates().UpdateCheckBusy == 0; }, 10000));
    QByteArray manual;
    // The last matching request wins. If none came, the string stays empty and the check on the
    // flags fails. 6664 is 4096 + 2048 + 512 + 8, and the space after it in the expected text
    // keeps a longer number such as 66640 from passing.
    for (const LocalHttpRequest& request : server.requests())
        if (request.line.contains("/php/updatechecklite.php3"))
            manual = request.line;
    // The About box's request bit (8) on top of those of a manual check.
    EXPECT_TRUE(manual.contains("&flags=6664 ")) << manual.toStdString();
    // The variable outlives this test's server, so it is set back for the tests that run later in
    // the same process.
    qputenv("ZOV_UPDATE_SERVER", kClosedUpdateServer);
}

TEST_F(HelpCommandsTest, ProgramInfoGoesToTheClipboardAndABoxSaysSo)
{
    TZOVQEForm& window = Open();
    // Emptying the clipboard first proves that the text read below comes from this command.
    QGuiApplication::clipboard()->clear();
    window.CopyProgramInfoToClipboard->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("PROGRAM NAME: Markvane Zaru\n"))) << text.toStdString();
    const QString engineVersion = QString::fromUtf16(EngineFunctions.ZOVGetString3W(zovengine::kVersionText));
    // Each line is searched with a line break on both sides, so a value that is only the start of
    // a longer one fails. The values are taken from the engine, Qt and the running program, not
    // written out here.
    for (const QString& line :
         {QStringLiteral("DLLVERSIONSTRING: ") + engineVersion, QStringLiteral("Qt: v") + qVersion(),
          QStringLiteral("INSTALL FOLDER: ") + prg->ProgramFolder.toQString(),
          QStringLiteral("TEMP FOLDER: ") + State().TempFolder.toQString()})
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + line + QLatin1Char('\n'))) << line.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\nHunspell: v\n"))) << "the spelling library's version is known";
    // This must be an ASSERT, because the next two lines index the first box and would read past
    // the end of an empty list.
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, QStringLiteral("Markvane: Information Copied"));
    EXPECT_EQ(dialogs_.dialogs()[0].instruction, QStringLiteral("Program information has been copied."));
}

TEST_F(HelpCommandsTest, F1WithDynamicHelpOffSaysHowToTurnItOn)
{
    TZOVQEForm& window = OpenShowing(QStringLiteral("p { color: red }"));
    SetDynamicHelpOption(false);
    // isHidden tells whether the button itself was hidden, whereas isVisible would also depend on
    // its parents being shown.
    EXPECT_TRUE(DynamicHelpButton()->isHidden());
    EXPECT_FALSE(window.Help().DynamicHelpTimer->isActive());
    // The key goes to the editor view and not to the window, as it would while the user is typing.
    QTest::keyClick(window.LMDEdit1, Qt::Key_F1);
    EXPECT_EQ(StatusText(), QStringLiteral("Dyanmic Help is not on. Choose 'View->Menus->Dynamic Help' to turn it on."));
    EXPECT_TRUE(window.StatusHoldState().LastFlags() & TZOVQEForm::kStatusBeep);
    // The View menu's item turns it on again.
    window.ViewMenusDynamicHelp->trigger();
    EXPECT_TRUE(prg->Interface->Flags5 & interfaceclass::kFlags5DynamicHelp);
    EXPECT_FALSE(DynamicHelpButton()->isHidden());
    EXPECT_TRUE(window.Help().DynamicHelpTimer->isActive());
    EXPECT_EQ(window.Help().DynamicHelpTimer->interval(), 1000);
    // No tag or property has been recognized yet, so the item answers with a hint in the status
    // bar.
    State().DynamicHelpItem->trigger();
    EXPECT_EQ(StatusText(),
              QStringLiteral("Move cursor near a recognized tag or CSS property before using dynamic help."));
}

// The item at the end of the menu bar shows the whole name while the menus
// leave room for it, and never pushes a menu off the bar.
TEST_F(HelpCommandsTest, TheItemIsAsWideAsTheNameNeedsWhileThereIsRoom)
{
    TZOVQEForm& window = OpenShowing(QStringLiteral("p { border-bottom-right-radius: 0; font-family: serif }"));
    SetDynamicHelpOption(true);
    QAction* item = State().DynamicHelpItem;
    ASSERT_NE(item, nullptr);
    QMenuBar& bar = *window.EditorMainMenuBar;
    const auto button = qobject_cast<QToolButton*>(DynamicHelpButton());
    ASSERT_NE(button, nullptr);
    // This becomes the first x position to the right of the last visible menu. QRect::right() is
    // left + width - 1, hence the + 1. Hidden menus and separators take no part.
    int menusEnd = 0;
    for (QAction* menu : bar.actions())
        if (menu->isVisible() && !menu->isSeparator())
            menusEnd = std::max(menusEnd, bar.actionGeometry(menu).right() + 1);
    // Offset 8 lies inside the long property, which covers offsets 4 to 29, and offset 38 inside
    // "font-family", which starts at 35. The last row leaves about 200 pixels beside the menus, so
    // the long name may need more than there is.
    const struct {
        int windowWidth;
        int caret;
        QString caption;
    } cases[] = {
        {1200, 8, QStringLiteral("border-bottom-right-radius (F1)")},
        {1200, 38, QStringLiteral("font-family (F1)")},
        {menusEnd + 200, 8, QStringLiteral("border-bottom-right-radius (F1)")},
    };
    for (const auto& c : cases) {
        window.resize(c.windowWidth, window.height());
        QCoreApplication::processEvents();
        window.LMDEdit1->setCaretOffset(c.caret);
        // Calling the timer's handler directly spares the test the wait of one second, and the
        // caption is up to date when it returns.
        window.Help().DynamicHelpTimerTimer();
        ASSERT_EQ(item->text(), c.caption);
        // The new caption changes the button's size hint, and the menu bar arranges its corner
        // again only when events are handled. Measuring before that would give the old width.
        QCoreApplication::processEvents();
        // A second button, never shown, gives the width that the caption needs by itself. Style,
        // auto raise and icon are set like those of the real button because they can change the
        // size hint.
        QToolButton natural;
        natural.setToolButtonStyle(button->toolButtonStyle());
        natural.setAutoRaise(true);
        natural.setIcon(item->icon());
        natural.setText(c.caption);
        const int needed = natural.sizeHint().width();
        const int room = bar.width() - menusEnd;
        // The button must have its full width or nearly all of the room, whichever is less. With
        // 260 needed and 200 free, 180 is enough; with 120 needed and 600 free, it must reach 120.
        EXPECT_GE(button->width(), std::min(needed, room - 20)) << c.caption.toStdString() << " in " << c.windowWidth;
        // The button is a child of the bar, so its geometry and menusEnd use the same coordinates.
        // Equal values mean that it touches the last menu without covering it.
        EXPECT_GE(button->geometry().left(), menusEnd) << c.caption.toStdString() << " in " << c.windowWidth;
    }
}

TEST_F(HelpCommandsTest, TheCaretBesideAPropertyNamesTheItemAndOpensItsHelpPage)
{
    TZOVQEForm& window = OpenShowing(QStringLiteral("p { color: red }\r\njust words"));
    QAction* item = State().DynamicHelpItem;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Dynamic Help"));
    window.LMDEdit1->setCaretOffset(5);   // the first "o" of "color"
    window.Help().DynamicHelpTimerTimer();
    EXPECT_EQ(item->text(), QStringLiteral("color (F1)"));
    // An unmoved caret asks nothing; on plain text the help stays what it was.
    const size_t questions = NameQuestions();
    window.Help().DynamicHelpTimerTimer();
    EXPECT_EQ(NameQuestions(), questions);
    // Offset 20 is the "s" of "just": the first line takes offsets 0 to 15 and its line end 16 and
    // 17.
    window.LMDEdit1->setCaretOffset(20);
    window.Help().DynamicHelpTimerTimer();
    EXPECT_EQ(item->text(), QStringLiteral("color (F1)"));

    // The caret is in plain text now, yet the item still opens the page of the property it last
    // recognized.
    item->trigger();
    EXPECT_EQ(caught_.urls, Caught(ContextHelpAddress(kDynamicHelpCssProperty, u"color").toQString()));
    EXPECT_EQ(StatusText(), QStringLiteral("Opening dynamic help web page, please wait..."));
    // Turned off, the help forgets what it found.
    window.ViewMenusDynamicHelp->trigger();
    EXPECT_EQ(window.Help().DynamicHelpKind, kDynamicHelpNone);
    EXPECT_TRUE(window.Help().DynamicHelpName.isEmpty());
}

