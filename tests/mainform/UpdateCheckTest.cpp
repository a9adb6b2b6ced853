// The update checks of the main window against a local update server: the
// quiet check of the tenth idle call and its reply, the recommendation's
// question, and the manual check with its busy counter and time-out.

#include "mainform/MainFormTestSupport.h"

#include "editor/AccessControlW.h"
#include "editor/StartupWindows.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "platform/HttpClient.h"
#include "gui/TaskDialog.h"
#include "support/LocalHttpServer.h"
#include "support/OpenedUrls.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <algorithm>

namespace {

// Serves both as the address of the server's answer and as the expected request line, so the two
// cannot drift apart.
constexpr char kQuickTarget[] = "/php/quickupdatecheck.php?majorv=V110&minorv=110230&e=lite&r=1";
// The request is built with "%2e" for the dots (see AccessControlWTest); the
// HTTP client's address handling sends them as ".", which servers read alike.
constexpr char kManualTarget[] = "/php/updatechecklite.php3?version=11%2e0230&configversion=11%2e0230&flags=";

// Runs the window's update checks against a server owned by the fixture. A test opens the window
// with OpenWithServer, sets an answer where it needs one, starts a check and lets WaitFor run the
// event loop until the check is over; without an answer set, the server replies with a 404.
class UpdateCheckTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The address must be in the environment before a check asks for it, so it is set here,
        // ahead of the window that the test opens.
        qputenv("ZOV_UPDATE_SERVER", server_.url(QString()).toUtf8());
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        // Later tests in the same process must not inherit the address of a server that is about
        // to go. The member server_ is destroyed after TearDown, so it still runs while the base
        // class cleans up.
        qputenv("ZOV_UPDATE_SERVER", kClosedUpdateServer);
    }

    // The window with a clock that never holds a message back.
    TZOVQEForm& OpenWithServer()
    {
        TZOVQEForm& window = Open();
        // Each reading is ten seconds after the one before: 10000, 20000 and so on. Messages that
        // follow one another at once in a test thus seem far apart to the window.
        window.SetTickSource([tick = uint32_t(0)]() mutable { return tick += 10000; });
        return window;
    }

    // Runs the event loop while it waits, which lets the client, the timers and the idle calls
    // make progress. It gives up with false after ten seconds, so anything that takes longer has
    // to be shortened by the test.
    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

    QString StatusText() const { return window_->StatusTextStatusBarLabel->text(); }

    // The idle clean-up of the waits may already have freed the finished client.
    static bool QuickCheckFinished(const UpdateChecks& checks)
    {
        // A null client counts as finished, so this is also true when no check was started. A test
        // that must know the difference looks at the pointer right after the call.
        return !checks.QuickCheckClient || !checks.QuickCheckClient->isBusy();
    }

    // The manual checks' requests: the idle calls of the waits make a quick check of their own.
    std::vector<LocalHttpRequest> ManualRequests() const
    {
        std::vector<LocalHttpRequest> manual;
        for (const LocalHttpRequest& request : server_.requests())
            if (request.line.startsWith("GET /php/updatechecklite.php3"))
                manual.push_back(request);
        return manual;
    }

    // The target is the full path with its query. For a manual check that includes the flags, such
    // as kManualTarget followed by 6720; a caller with other flags does not get this answer.
    static void Answer(LocalHttpServer& server, const QByteArray& target, const QByteArray& body, int delayMs = 0)
    {
        LocalHttpRoute route;
        route.body = body;
        route.delayMs = delayMs;
        server.route(target, route);
    }

    LocalHttpServer server_;
};

// Shows the box the user would see, expands its details and clicks every
// link in it as the user would; the number of links clicked.
int ClickEveryLink(const platform::DialogDescription& description)
{
    platform::TaskDialog dialog(description);
    dialog.show();
    // The details are hidden until the expand button is clicked, and a label that is not visible
    // is skipped below. Without this step a link in the details would go untested.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == description.expandLabel)
            button->click();
    // Opening the details changes the layout. Activating it now gives the labels their final size
    // before the click position is worked out from their height.
    dialog.layout()->activate();
    int clicked = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->text().contains(QStringLiteral("<a href")))
            continue;
        // Each text of the reply below is one link on one line: the line's middle is on it.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
        // Counts the clicks, not the pages opened, so a test can tell a link that was refused from
        // one that was never tried.
        ++clicked;
    }
    return clicked;
}

// Replies that never end, or stop half-way and fall silent.
struct HostileReply {
    const char* name;
    LocalHttpRoute route;
    bool silent;   // ends by the time limit; the others by the size limit
};

std::vector<HostileReply> HostileReplies()
{
    // The text is a valid quick reply with a separator, 29 bytes long. If a reply that breaks off
    // were taken as whole, this notice would turn up in the status bar, where the test looks for
    // it.
    const QByteArray notice = "v:BEEP:::the rest never comes";
    return {{"endless", EndlessRoute(false), false},
            {"chunked and endless", EndlessRoute(true), false},
            {"10 GB announced, then silence", StallingRoute(int64_t(10) << 30, notice), false},
            {"silence half-way", StallingRoute(100, notice), true}};
}

} // namespace

TEST_F(UpdateCheckTest, TheQuickCheckAsksOnceItsDaysHavePassedAndTheOptionAllows)
{
    TZOVQEForm& window = OpenWithServer();
    interfaceclass& settings = *prg->Interface;
    const int32_t today = UpdateCheckToday();
    // With an interval of seven days, a check six days ago is too recent and one seven days ago is
    // due. A last day just as far in the future is due too, so a wrong clock cannot silence the
    // check. The other two rows are long overdue and are held back by the option or the quiet
    // start.
    const struct {
        const char* name;
        int32_t lastDay;
        bool optionOn;
        bool quietStart;
        bool asks;
    } cases[] = {
        {"six days ago", today - 6, true, false, false},
        {"seven days ago", today - 7, true, false, true},
        {"seven days in the future", today + 7, true, false, true},
        {"long ago, the option off", today - 30, false, false, false},
        {"long ago, a quiet start", today - 30, true, true, false},
    };
    for (const auto& c : cases) {
        // Drops the client of the case before, so that the pointer tells below whether this case
        // started a check.
        window.Updates().QuickCheckClient.reset();
        settings.QuickUpdateCheckDays = 7;
        settings.QuickUpdateCheckLastDate_liteV110 = c.lastDay;
        settings.Flags4 = c.optionOn ? (settings.Flags4 | interfaceclass::kFlags4QuickUpdateCheck)
                                     : (settings.Flags4 & ~interfaceclass::kFlags4QuickUpdateCheck);
        State().StateFlags = c.quietStart ? (State().StateFlags | volatileclass::StateQuietStart)
                                          : (State().StateFlags & ~volatileclass::StateQuietStart);
        // Requests pile up over the cases, so the wait looks for one more than there was before
        // the call.
        const size_t before = server_.requests().size();
        window.Updates().QuickUpdateCheck();
        EXPECT_EQ(window.Updates().QuickCheckClient != nullptr, c.asks) << c.name;
        if (!c.asks)
            continue;
        ASSERT_TRUE(WaitFor([&] { return server_.requests().size() > before; })) << c.name;
        const LocalHttpRequest& request = server_.requests().back();
        EXPECT_EQ(request.line.toStdString(), std::string("GET ") + kQuickTarget + " HTTP/1.1") << c.name;
        EXPECT_EQ(request.header("User-Agent"), QByteArray("Markvane Update Check")) << c.name;
        EXPECT_FALSE(request.hasHeader("Accept-Language")) << c.name;
        EXPECT_TRUE(WaitFor([&] { return QuickCheckFinished(window.Updates()); })) << c.name;
    }
    // The finished client goes at the idle clean-up.
    window.Updates().FreeQuickCheckClient();
    EXPECT_EQ(window.Updates().QuickCheckClient, nullptr);
}

TEST_F(UpdateCheckTest, TheQuickReplyShowsItsNoticeAndBeepsOnlyForTheMarkerInCapitals)
{
    TZOVQEForm& window = OpenWithServer();
    interfaceclass& settings = *prg->Interface;
    // What stands before the first "::" may carry markers, and what follows is the notice.
    // "v:BEEP:1::Version <b>12.0</b> is out" therefore beeps and shows "Version 12.0 is out"
    // without its tags, while a marker behind the separator is plain text. A reply without a
    // separator is no notice at all.
    const struct {
        const char* name;
        QByteArray reply;
        QString status;   // empty: the status bar keeps what it showed
        bool beep;
        bool box;
    } cases[] = {
        {"beep", "v:BEEP:1::Version <b>12.0</b> is out", QStringLiteral("Version 12.0 is out"), true, false},
        {"the marker in small letters", "v:beep:1::Nothing new", QStringLiteral("Nothing new"), false, false},
        {"the marker after the separator", "v::Still :BEEP: nothing", QStringLiteral("Still :BEEP: nothing"), false,
         false},
        {"a box for a changed notice", "v:MSGBOX:1::Brand new", QStringLiteral("Brand new"), false, true},
        {"no separator", "Version 12.0 is out", QString(), false, false},
    };
    for (const auto& c : cases) {
        DialogRecorder boxes;
        Answer(server_, kQuickTarget, c.reply);
        // A case that shows its notice stores today as the last day, which would keep the next
        // case from asking. Zero makes the check due again.
        settings.QuickUpdateCheckLastDate_liteV110 = 0;
        window.SetStatusItemCaption(u"before");
        window.Updates().QuickUpdateCheck();
        ASSERT_TRUE(WaitFor([&] { return QuickCheckFinished(window.Updates()); })) << c.name;
        EXPECT_EQ(StatusText(), c.status.isEmpty() ? QStringLiteral("before") : c.status) << c.name;
        // A reply that could not be read leaves the day at 0, so it does not use up the interval.
        EXPECT_EQ(settings.QuickUpdateCheckLastDate_liteV110, c.status.isEmpty() ? 0 : UpdateCheckToday()) << c.name;
        if (!c.status.isEmpty())
            EXPECT_EQ(bool(window.StatusHoldState().LastFlags() & TZOVQEForm::kStatusBeep), c.beep) << c.name;
        ASSERT_EQ(boxes.dialogs().size(), c.box ? 1u : 0u) << c.name;
        if (c.box)
            EXPECT_EQ(boxes.dialogs()[0].caption, QStringLiteral("Markvane: New Update Notification")) << c.name;
    }
    // The last case had no separator, so this also shows that an unreadable reply leaves the
    // stored notice alone.
    EXPECT_EQ(settings.QuickUpdateCheckLastMessage_liteV110.toQString(), QStringLiteral("Brand new"));
}

TEST_F(UpdateCheckTest, EveryCallerSendsItsFlagsAndOnlyTheUpdateCheckAgent)
{
    TZOVQEForm& window = OpenWithServer();
    // Each ends in a 404, so the time-out stays far off meanwhile.
    const struct {
        const char* caller;
        std::function<void()> ask;
        const char* flags;
    } cases[] = {
        {"Help menu item", [&] { window.HelpCheckVersion->trigger(); }, "6660"},
        {"help toolbar button", [&] { window.HelpCheckVersionBtn->trigger(); }, "6656"},
        {"-CheckForUpdates2", [&] { State().AddCommand(u"-CheckForUpdates2", 0), State().ProcessCommands(); }, "6720"},
        {"-CheckForUpdates3", [&] { State().AddCommand(u"-CheckForUpdates3", 0), State().ProcessCommands(); }, "6723"},
    };
    for (const auto& c : cases) {
        const size_t before = ManualRequests().size();
        c.ask();
        // The counter is up as soon as the call returns, before the event loop has had a chance to
        // bring the answer.
        EXPECT_EQ(window.Updates().UpdateCheckBusy, 1) << c.caller;
        ASSERT_TRUE(WaitFor([&] { return window.Updates().UpdateCheckBusy == 0; })) << c.caller;
        ASSERT_EQ(ManualRequests().size(), before + 1) << c.caller;
        // A copy, because ManualRequests returns a temporary vector that is gone at the end of
        // this statement.
        const LocalHttpRequest request = ManualRequests().back();
        EXPECT_EQ(request.line.toStdString(), std::string("GET ") + kManualTarget + c.flags + " HTTP/1.1") << c.caller;
        EXPECT_EQ(request.header("User-Agent"), QByteArray("Markvane Update Check")) << c.caller;
        EXPECT_FALSE(request.hasHeader("Accept-Language")) << c.caller;
    }
}

TEST_F(UpdateCheckTest, ASecondCheckIsRefusedWhileOneRunsAndAnAnswerRunsItsScript)
{
    TZOVQEForm& window = OpenWithServer();
    // The doubled backslash sends a backslash and an n, not a line break, so the footer stays one
    // line of the script. The 300 ms delay keeps the first check open while the second is asked
    // for.
    Answer(server_, QByteArray(kManualTarget) + "6720",
           "DISPLAYINFOMESSAGE=You are using the latest version.\r\nOLMTDINFOSETFOOTERINFO=See\\nthe site\r\n", 300);
    DialogRecorder boxes;
    window.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice);
    window.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice);
    // Read before the wait, because the end of the first check replaces this text with its own.
    EXPECT_EQ(StatusText(), QStringLiteral("Already checking for updates."));
    EXPECT_TRUE(window.StatusHoldState().LastFlags() & TZOVQEForm::kStatusBeep);
    ASSERT_TRUE(WaitFor([&] { return window.Updates().UpdateCheckBusy == 0; }));
    EXPECT_EQ(ManualRequests().size(), 1u);
    ASSERT_EQ(boxes.dialogs().size(), 1u);
    EXPECT_EQ(boxes.dialogs()[0].caption, QStringLiteral("Markvane: Update Check Information Message"));
    EXPECT_EQ(boxes.dialogs()[0].content, QStringLiteral("You are using the latest version."));
    EXPECT_EQ(StatusText(), QStringLiteral("Update check complete."));
    // A good answer removes the timer. After a failed one it stays, and its time-out is what tells
    // the user.
    EXPECT_EQ(window.Updates().UpdateCheckTimer, nullptr);
}

TEST_F(UpdateCheckTest, AFailedAnswerShowsNothingAtOnceAndTheTimeOutBoxLater)
{
    TZOVQEForm& window = OpenWithServer();
    LocalHttpRoute notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    notFound.body = "DISPLAYINFOMESSAGE=not for a 404";
    LocalHttpRoute cutShort;
    // Its first line arrives whole: the script must still not run.
    cutShort.body = "DISPLAYINFOMESSAGE=half\nDISPLAYINFOMESSAGE=the other half of a longer reply";
    cutShort.closeMidBody = true;
    for (const LocalHttpRoute& route : {notFound, cutShort}) {
        server_.route(QByteArray(kManualTarget) + "6720", route);
        DialogRecorder boxes;
        window.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice);
        ASSERT_TRUE(WaitFor([&] { return window.Updates().UpdateCheckBusy == 0; })) << route.status;
        EXPECT_TRUE(boxes.dialogs().empty()) << route.status;
        ASSERT_NE(window.Updates().UpdateCheckTimer, nullptr);
        // Starting the timer again replaces what was left of the 20 seconds, which would outlast
        // the ten that WaitFor allows.
        window.Updates().UpdateCheckTimer->start(50);   // the 20 seconds are up
        ASSERT_TRUE(WaitFor([&] { return !boxes.dialogs().empty(); }));
        ASSERT_EQ(boxes.dialogs().size(), 1u);
        EXPECT_EQ(boxes.dialogs()[0].caption, QStringLiteral("Markvane: Update Check Failed"));
        EXPECT_EQ(boxes.dialogs()[0].instruction, QStringLiteral("A problem occurred performing the update check."));
        EXPECT_TRUE(boxes.dialogs()[0].content.startsWith(QStringLiteral("Make sure Markvane has Internet access")));
        // The time-out also lets go of the client, so the second route begins without one.
        EXPECT_EQ(window.Updates().UpdateCheckClient, nullptr);
    }
}

TEST_F(UpdateCheckTest, TheLastChecksTimeOutCannotEndANewCheckWhileItsNoticeIsRead)
{
    TZOVQEForm& window = OpenWithServer();
    DialogRecorder boxes;
    window.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice);   // a 404: its time-out runs on
    ASSERT_TRUE(WaitFor([&] { return window.Updates().UpdateCheckBusy == 0; }));
    ASSERT_NE(window.Updates().UpdateCheckTimer, nullptr);
    window.Updates().UpdateCheckTimer->start(100);
    // The secure-server notice is read for longer than what is left of that time-out.
    StartupWindowTable notice;
    // Stands in for the secure-server notice and keeps it open for 600 ms with the event loop
    // running. A timer left at 100 ms by the first check would fire in that time unless the new
    // check had stopped it.
    notice.showTipOnce = [](QWidget*, const char16_t*, uint32_t* word, uint32_t, uint32_t bit) {
        if (*word & bit)
            QTest::qWait(600);
    };
    InstallStartupWindows(std::move(notice));
    prg->UpdateCheck->TipFlags = AccessControlW::kTipFlagsDefault;
    window.HelpCheckVersion->trigger();
    // The table is emptied as soon as trigger returns, ahead of the assertions that could leave
    // the test early.
    InstallStartupWindows({});
    // A box here would be the first check's time-out. The lines below then make sure that the new
    // check still has its client, its busy count and a timer of its own.
    EXPECT_TRUE(boxes.dialogs().empty());
    ASSERT_NE(window.Updates().UpdateCheckClient, nullptr);
    EXPECT_EQ(window.Updates().UpdateCheckBusy, 1);
    ASSERT_NE(window.Updates().UpdateCheckTimer, nullptr);
    // The new request reaches the server (a 404 too) before its own time-out is cut short.
    ASSERT_TRUE(WaitFor([&] { return ManualRequests().size() == 2u; }));
    window.Updates().UpdateCheckTimer->start(50);
    ASSERT_TRUE(WaitFor([&] { return !boxes.dialogs().empty(); }));   // the new check's own time-out
}

TEST_F(UpdateCheckTest, ARecommendedCheckIsAskedForAndYesSendsIt)
{
    TZOVQEForm& window = OpenWithServer();
    // In each row one thing speaks against the question and the other two allow it, so each
    // condition is shown to be enough by itself.
    const struct {
        const char* name;
        bool due;
        bool optionOn;
        bool quietStart;
    } refused[] = {
        {"not due", false, true, false},
        {"the option off", true, false, false},
        {"a quiet start", true, true, true},
    };
    const auto set = [&](bool due, bool optionOn, bool quiet) {
        uint32_t& flags = State().StateFlags;
        flags = due ? (flags | volatileclass::StateUpdateCheckDue) : (flags & ~volatileclass::StateUpdateCheckDue);
        flags = quiet ? (flags | volatileclass::StateQuietStart) : (flags & ~volatileclass::StateQuietStart);
        uint32_t& options = prg->Config->EditorFlags40;
        options = optionOn ? (options | prgconfigclass::kEditorFlags40AskToCheckForUpdates)
                           : (options & ~prgconfigclass::kEditorFlags40AskToCheckForUpdates);
    };
    State().ProcessCommands();   // what the start-up queued
    for (const auto& c : refused) {
        set(c.due, c.optionOn, c.quietStart);
        window.Updates().QueueUpdateCheckPrompt();
        EXPECT_EQ(State().CommandQueue.getCount(), 0u) << c.name;
    }
    set(true, true, false);
    // Only queues the question: the box does not open before ProcessCommands, so the recorder that
    // answers Yes can be set up in between.
    window.Updates().QueueUpdateCheckPrompt();
    ASSERT_EQ(State().CommandQueue.getCount(), 1u);
    DialogRecorder boxes(platform::IDYES);
    State().ProcessCommands();
    ASSERT_EQ(boxes.dialogs().size(), 1u);
    EXPECT_EQ(boxes.dialogs()[0].caption, QStringLiteral("Markvane: Check For Updates?"));
    EXPECT_FALSE(State().StateFlags & volatileclass::StateUpdateCheckDue);
    // The counter is also 0 before a check begins, so the wait asks for a request as well.
    ASSERT_TRUE(WaitFor([&] { return !ManualRequests().empty() && window.Updates().UpdateCheckBusy == 0; }));
    EXPECT_EQ(ManualRequests().back().line.toStdString(), std::string("GET ") + kManualTarget + "6752 HTTP/1.1");
}

TEST_F(UpdateCheckTest, RepliesWithoutEndStopAtTheLimitsAndTheQuickCheckFailsQuietly)
{
    TZOVQEForm& window = OpenWithServer();
    interfaceclass& settings = *prg->Interface;
    for (const HostileReply& reply : HostileReplies()) {
        SCOPED_TRACE(reply.name);
        DialogRecorder boxes;
        server_.route(kQuickTarget, reply.route);
        // Only the silent reply may end by the time limit: the others must meet the size limit first.
        window.Updates().QuickCheckTimeLimitMs = reply.silent ? 300 : 3600000;
        settings.QuickUpdateCheckLastDate_liteV110 = 0;
        window.Updates().QuickUpdateCheck();
        ASSERT_TRUE(WaitFor([&] { return QuickCheckFinished(window.Updates()); }));
        // A failed check: no notice, and the next start asks again.
        EXPECT_FALSE(StatusText().contains(QStringLiteral("the rest never comes"))) << StatusText().toStdString();
        EXPECT_EQ(settings.QuickUpdateCheckLastDate_liteV110, 0);
        if (window.Updates().QuickCheckClient) {
            // Capacity measures the memory held, not just the bytes used. A growing array reserves
            // ahead, hence twice the limit. The client may already have been freed by the idle
            // clean-up, so it is looked at only if it is there.
            EXPECT_LE(window.Updates().QuickCheckClient->body().capacity(), 2 * kUpdateReplyLimitBytes);
        }
        if (reply.silent)
            continue;   // the manual check's own time-out is the existing one

        // The manual check stops at the same size; the failure is told by its time-out, as for any bad answer.
        server_.route(QByteArray(kManualTarget) + "6720", reply.route);
        window.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice);
        ASSERT_TRUE(WaitFor([&] { return window.Updates().UpdateCheckBusy == 0; }));
        ASSERT_NE(window.Updates().UpdateCheckClient, nullptr);
        EXPECT_LE(window.Updates().UpdateCheckClient->body().capacity(), 2 * kUpdateReplyLimitBytes);
        EXPECT_NE(window.Updates().UpdateCheckTimer, nullptr);
        EXPECT_TRUE(boxes.dialogs().empty());
    }
}

TEST_F(UpdateCheckTest, LinksInTheRepliesBoxesOpenWebPagesOnly)
{
    TZOVQEForm& window = OpenWithServer();
    Answer(server_, QByteArray(kManualTarget) + "6720",
           "OLMTDINFOSETINSTRUCTION=<a href=\"javascript:alert(1)\">a script as the instruction</a>\r\n"
           "OLMTDINFOSETFOOTERINFO=<a href=\"file:///tmp/x.desktop\">a local file in the footer</a>\r\n"
           "OLMTDINFOSETEXPANDEDTEXTONCE=<a href=\"FILE:///etc/passwd\">a local file in the details</a>\r\n"
           "DISPLAYINFOMESSAGE=<a href=\"file:///tmp/x.desktop\">a local file in the text</a>\r\n"
           "OLMTDINFORESET=TRUE\r\n"
           "OLMTDINFOSETFOOTERINFO=<a href=\"HTTPS://127.0.0.1:1/secure\">a secure page in the footer</a>\r\n"
           "OLMTDINFOSETINSTRUCTION=<a href=\"javascript:alert(2)\">a script as the instruction</a>\r\n"
           "DISPLAYERRORMESSAGE=<a href=\"http://127.0.0.1:1/news\">a web page in the text</a>\r\n");
    OpenedUrls opened;
    int clicked = 0;
    // The script opens two boxes. The first has links in its instruction, footer, details and
    // text, the second in its footer, instruction and text, which makes 4 + 3 = 7 clicks. Each box
    // is answered with OK so that the script goes on to the next.
    DialogRecorder boxes([&clicked](const platform::DialogDescription& description) {
        clicked += ClickEveryLink(description);
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        answer.button = platform::IDOK;
        return answer;
    });
    window.CheckForUpdates(MainFormServices::kUpdateCheckNoSecureNotice);
    ASSERT_TRUE(WaitFor([&] { return window.Updates().UpdateCheckBusy == 0; }));
    ASSERT_EQ(boxes.dialogs().size(), 2u);
    EXPECT_EQ(clicked, 7);
    std::vector<QString> urls;
    for (const QUrl& url : opened.urls)
        urls.push_back(url.toString());
    // Sorted so that the order of the clicks does not matter. Of seven links two may open, and
    // QUrl turns the scheme written in capitals into small letters.
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<QString>{QStringLiteral("http://127.0.0.1:1/news"),
                                          QStringLiteral("https://127.0.0.1:1/secure")}));
}
