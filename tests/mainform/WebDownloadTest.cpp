// Documents from the web: the transfer against a server of the test's own on
// 127.0.0.1, its progress window, the documents it opens, the messages of its
// failures, the synchronous reload, and what is left once it is all over.

#include "mainform/MainFormTestSupport.h"

#include "editor/DownloadProgress.h"
#include "editor/EngineBinding.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "forms/FormsInstall.h"
#include "forms/TUpdateCheckForm.h"
#include "foundation/NetworkConfigClassW.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedVariable.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

#include <functional>
#include <optional>

namespace {

// Upper bound in milliseconds for a transfer to end, used by WaitForTransfers and as the limit for
// the reload to an unreachable host. Server delays in the tests are chosen around it: 5000 has to
// finish within it, 60000 must not be able to.
constexpr int kWaitMs = 10000;
// The leading semicolon belongs to the text, so the hint can be appended straight to a cause. The
// tests use it both ways: appended or as an ending where the network is at fault, and as something
// that must be absent where the server is.
const QString kNetworkHint = QStringLiteral("; You may want to check your network connection and proxy settings.");

// Counts the paint events of every widget.
class PaintCounter : public QObject {
public:
    // A filter on the application object sees an event before the widget it is meant for does, so
    // one counter covers the main window and the progress window without knowing either of them.
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base class answers false, which lets the event travel on to its widget. Answering
        // true here would swallow the paint that is being counted.
        return QObject::eventFilter(watched, event);
    }
};

// Fixture for downloads inside the running main window. A test calls Started, sets up a local
// server, begins a transfer with Start, and lets WaitForTransfers run the event loop until no
// transfer is left; then it looks at the documents, the recorded dialogs and the progress window.
// The temporary folder lies under root_, so whatever a download leaves on disk can be found there.
class WebDownloadTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        std::filesystem::create_directories(root_ / "tmp");
        // The last argument replaces a TMPDIR inherited from the environment. This comes before
        // any test starts a transfer, since the tests expect the download folder to be made inside
        // this one.
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        InstallForms();
    }

    void TearDown() override
    {
        // The window goes first: it aborts what still runs and frees the retired windows.
        MainWindowTest::TearDown();
        // Objects handed to deleteLater are freed when an event loop gets to them, and none is
        // running at this point. Sending the posted events by hand frees them now, with no
        // receiver named so that it covers every object, before the settings below are taken back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallDownloadProgress({});
        unsetenv("TMPDIR");
    }


    // A download as the Open from the Web dialog starts it; the record while it runs.
    fileinfoextraclass* Start(const QString& url, const std::function<void(fileinfoextraclass&)>& prepare = {})
    {
        // The record gets its address first and then goes through prepare, so a test can change
        // any default before the transfer begins. After the hand-over below it is too late to
        // influence the request.
        auto record = std::make_unique<fileinfoextraclass>();
        record->URL = StrStoreW(url);
        if (prepare)
            prepare(*record);
        // Taken before the move, because the unique_ptr is empty afterwards. The caller gets a
        // plain pointer to look through and must not delete it: the program owns the record from
        // here on.
        fileinfoextraclass* started = record.get();
        EXPECT_EQ(window_->Documents().StartOpenFromWeb(std::move(record), u"ZOVOpenFromWeb.txt", 1), 0);
        return started;
    }

    static void WaitForTransfers()
    {
        // Polls while processing events, which is what lets the transfers, the timers and the
        // windows proceed. The count is a static of the class, so this waits for every running
        // transfer and not just the one started last.
        QTRY_COMPARE_WITH_TIMEOUT(fileinfoextraclass::RunningTransferCount(), size_t(0), kWaitMs);
    }

    static TUpdateCheckForm* WindowOf(const fileinfoextraclass* record)
    {
        // Gives null both when the record has no window and when the window is of another type, so
        // a test asserts on the result or checks it before using its buttons.
        return dynamic_cast<TUpdateCheckForm*>(record->ProgressWindow());
    }

    static std::vector<TUpdateCheckForm*> ProgressWindows()
    {
        // Goes through the widgets of the whole application, hidden ones included, so a window
        // that is closed but not yet freed still counts.
        std::vector<TUpdateCheckForm*> windows;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* window = dynamic_cast<TUpdateCheckForm*>(widget))
                windows.push_back(window);
        return windows;
    }

    // The log as it reads, whatever line ends the view keeps.
    static QString Log(const TUpdateCheckForm* window) { return window->LogText().replace("\r\n", "\n"); }

    uint32_t DocumentCount() { return State().Documents->getCount(); }
    uint32_t WebDocumentCount()
    {
        // The comparison adds 1 for a document with a web origin and 0 for one without: three
        // documents of which one came from the web give 1.
        uint32_t count = 0;
        for (uint32_t index = 0; index < DocumentCount(); ++index)
            count += State().Documents->itemAs<fileinfoclass>(index)->WebOrigin != nullptr;
        return count;
    }
    // Needs at least one document. With a count of 0 the unsigned index would wrap round to
    // 4294967295, so the tests first establish that a document was opened.
    fileinfoclass* LastDocument() { return State().Documents->itemAs<fileinfoclass>(DocumentCount() - 1); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }

    // Sets the engine configuration's proxy, which every download goes through.
    static void UseProxy(quint16 port)
    {
        // The settings go into the engine's configuration and not into a record, so they hold for
        // each later download of the same test. That is why a table of cases has its proxy row
        // last.
        const int handle = GetEngineConfigHandle();
        EngineFunctions.ZOVSetInteger(handle, zovengine::kProxyFlags, NetworkConfigClassW::kUseProxy);
        EngineFunctions.ZOVSetStringW(handle, zovengine::kProxyHost, u"127.0.0.1");
        // The port is stored as text, so the number is converted first. The temporary string lives
        // until the end of this statement, long enough for the call to read from it.
        EngineFunctions.ZOVSetStringW(handle, zovengine::kProxyPort, StrStoreW(QString::number(port)).getString());
    }
};

// One table drives five answers through the same steps: an empty instruction means that a document
// opens, any other text is the message expected in its place.
TEST_F(WebDownloadTest, TheResponseDecidesBetweenADocumentAndAFailureMessage)
{
    Started();
    LocalHttpServer server;
    // The page claims iso-8859-1, while its last letter is the two bytes C3 A9, which is é in
    // UTF-8. Read by the page's own claim it would come out as two characters, so the text of the
    // document shows which charset was used.
    const QByteArray page = "<html><head><meta charset=\"iso-8859-1\"></head><body>caf\xC3\xA9</body></html>";
    server.route("/page.html", {200, "OK", {{"Content-Type", "text/html; charset=UTF-8"}}, page});
    server.route("/missing.html", {404, "Not Found", {}, "gone"});
    server.route("/denied.html", {401, "Unauthorized", {}, "no"});
    server.route("/broken.html", {500, "Internal Server Error", {}, "oops"});
    // The body has 4000 bytes and the connection ends early. The message expected below reports
    // 2000 bytes outstanding, so half of it has been sent by then.
    server.route("/cut.html", {200, "OK", {}, QByteArray(4000, 'x'), 0, true});
    struct Case {
        const char* path;
        QString instruction;   // empty: the document opens
        bool notFoundFooter;
        QString status;
    };
    const Case cases[] = {
        {"/page.html", {}, false, "Status: 200, Reason: OK, Charset: UTF-8"},
        // Before the red ones: the status bar holds an error text a while.
        // A connection cut short is the network's failure, whatever status came first.
        {"/cut.html", "Failed: transfer closed with 2000 bytes remaining to read" + kNetworkHint, false,
         "Status: 200, Reason: OK"},
        {"/missing.html", "Failed: 404 Not Found", true, "Status: 404, Reason: Not Found"},
        {"/denied.html", "Failed: 401 Unauthorized", false, "Status: 401, Reason: Unauthorized"},
        {"/broken.html", "Failed: 500 Internal Server Error" + kNetworkHint, false,
         "Status: 500, Reason: Internal Server Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Documents and dialogs pile up over the cases, so each case compares with the counts
        // taken just before it starts.
        const uint32_t documents = WebDocumentCount();
        const size_t messages = dialogs_.dialogs().size();
        fileinfoextraclass* record = Start(server.url(QString::fromLatin1(c.path)));
        TUpdateCheckForm* window = WindowOf(record);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Markvane: Open Progress - " + server.url(QString::fromLatin1(c.path)));
        WaitForTransfers();
        // Neither a success (the option is off) nor a failure closes the window by itself.
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->MainLabel->text().endsWith(" DONE"));
        EXPECT_TRUE(window->CloseBtn->isEnabled());
        EXPECT_FALSE(window->CancelBtn->isEnabled());
        EXPECT_EQ(Status().toStdString(), c.status.toStdString());
        if (c.instruction.isEmpty()) {
            ASSERT_EQ(WebDocumentCount(), documents + 1);
            // The document must hold the very record that was started, not a copy of it: the
            // address, the headers and the charset are later read through this pointer.
            EXPECT_EQ(LastDocument()->WebOrigin.get(), record);
            EXPECT_EQ(dialogs_.dialogs().size(), messages);
            continue;
        }
        // A failure opens no document and shows exactly one message. The size is asserted before
        // back() is used, so that the message of an earlier case cannot be taken for this one.
        EXPECT_EQ(WebDocumentCount(), documents);
        ASSERT_EQ(dialogs_.dialogs().size(), messages + 1);
        const platform::DialogDescription& message = dialogs_.dialogs().back();
        EXPECT_EQ(message.caption, "Markvane: Open From The Web Failed");
        EXPECT_EQ(message.instruction, c.instruction);
        EXPECT_EQ(message.footer.contains("HTTP 404"), c.notFoundFooter);
        // The message belongs to the progress window of its own transfer and not to the main
        // window, which matters when several transfers have windows open.
        EXPECT_EQ(message.owner, static_cast<void*>(window));
    }

    // The header's charset wins over the page's own, for the document and for the engine.
    fileinfoclass* document = State().Documents->itemAs<fileinfoclass>(0);
    // Document 0 is the page of the first case, as no other case opened one. The checks after this
    // one follow its record from the raw header to the text in the editor.
    ASSERT_NE(document->WebOrigin, nullptr);
    const fileinfoextraclass& origin = *document->WebOrigin;
    EXPECT_EQ(origin.ContentType.toQString(), "text/html; charset=UTF-8");
    EXPECT_EQ(origin.MimeType.toQString(), "text/html");
    EXPECT_EQ(origin.Charset.toQString(), "UTF-8");
    // 65001 is the Windows code page number of UTF-8, so the charset of the header has reached the
    // document's own encoding as well.
    EXPECT_EQ(document->CodePage, 65001);
    EXPECT_TRUE(document->EditDocument->text().contains(QStringLiteral("caf\u00E9")));
    // A page from the web has no file of its own: the path stays empty, although the transfer went
    // through a file in the temporary folder.
    EXPECT_TRUE(document->Path.isEmpty());
    window_->ToolsValidate->trigger();
    // Validating must hand the engine both the bare charset and the full content type. The two
    // searches are independent, so the order in which the calls appear in the trace does not
    // matter.
    const std::vector<std::string> trace = TraceLines();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
        return line.find(",8006,\"UTF-8\")") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
        return line.find(",8008,\"text/html; charset=UTF-8\")") != std::string::npos;
    }));
}

// Two hops lead to the page, the first by an absolute address and the second by a path alone, so
// both forms of Location are covered.
TEST_F(WebDownloadTest, ARedirectChainKeepsOnlyTheFinalResponse)
{
    Started();
    LocalHttpServer server;
    server.redirect("/first", 302, server.url("/second").toUtf8());
    server.redirect("/second", 301, "/final.html");
    server.route("/final.html", {200, "OK", {{"Content-Type", "text/html"}, {"X-Leg", "final"}}, "<p>final</p>"});
    fileinfoextraclass* record = Start(server.url("/first"));
    TUpdateCheckForm* window = WindowOf(record);
    WaitForTransfers();

    ASSERT_EQ(DocumentCount(), 1u);
    fileinfoclass* document = LastDocument();
    EXPECT_EQ(document->WebOrigin.get(), record);
    EXPECT_EQ(document->EditDocument->text(), "<p>final</p>");
    // Masks out the other request flags, so the check holds whatever else is set on the record.
    EXPECT_EQ(record->RequestFlags & fileinfoextraclass::kRedirected, fileinfoextraclass::kRedirected);
    // The second hop named only "/final.html"; the record must hold it resolved to a full address
    // on the server.
    EXPECT_EQ(record->RedirectLocation.toQString(), server.url("/final.html"));
    QStringList headers;
    for (uint32_t line = 0; line < record->HeaderLines.getLineCount(); ++line)
        headers << record->HeaderLines.getLine(line)->toQString();
    EXPECT_TRUE(headers.contains("X-Leg: final"));
    // Both redirects carried a Location header and the final answer has none. Finding one here
    // would mean that the lines of an earlier answer were kept.
    EXPECT_FALSE(headers.join('\n').contains("Location")) << headers.join('\n').toStdString();
    const QString log = Log(window);
    // One line for each hop: /first to /second, and /second to /final.html.
    EXPECT_EQ(log.count("Location> Changing to: "), 2);
    EXPECT_TRUE(log.contains("\n\nStatusCode   = 200\nReasonPhrase = OK")) << log.toStdString();
    EXPECT_TRUE(log.startsWith("Proxy> No proxy being used\nCommand> GET ")) << log.toStdString();
}

TEST_F(WebDownloadTest, TheProgressWindowCancelsASlowTransfer)
{
    Started();
    LocalHttpServer server;
    // Later than WaitForTransfers waits: only the cancel can end the transfer in time.
    server.route("/slow.html", {200, "OK", {}, "late", 60000});
    // Cancel, and the title bar's close while the transfer runs, which cancels too.
    const std::function<void(TUpdateCheckForm&)> cancels[] = {
        [](TUpdateCheckForm& window) { window.CancelBtn->click(); },
        [](TUpdateCheckForm& window) { window.close(); },
    };
    // Each pass starts a fresh transfer and ends it in one of the two ways. Everything after the
    // cancel is the same for both, which is the point of the loop.
    for (const auto& cancel : cancels) {
        fileinfoextraclass* record = Start(server.url("/slow.html"));
        TUpdateCheckForm* window = WindowOf(record);
        ASSERT_NE(window, nullptr);
        cancel(*window);
        // Checked straight after the cancel, before events are processed: the request to stop is
        // marked on the record, but the transfer has not ended yet. Until it has, neither button
        // may be used, so the window can be neither cancelled twice nor closed too early.
        EXPECT_FALSE(window->CancelBtn->isEnabled());
        EXPECT_FALSE(window->CloseBtn->isEnabled());
        EXPECT_TRUE(record->TransferFlags & fileinfoextraclass::kAborted);
        WaitForTransfers();
        // Done and Retired are separate states. The end of the transfer makes the window done and
        // closable; it is retired once it is closed after that.
        EXPECT_TRUE(window->Done());
        EXPECT_TRUE(window->CloseBtn->isEnabled());
        EXPECT_FALSE(window->Retired());
        EXPECT_EQ(WebDocumentCount(), 0u);
        ASSERT_FALSE(dialogs_.dialogs().empty());
        EXPECT_EQ(dialogs_.dialogs().back().instruction, "Failed: the download was cancelled.");
        // Closing it now retires it.
        window->CloseBtn->click();
        EXPECT_TRUE(window->Retired());
    }
    // Parked until the idle clean-up frees them, which may already have run.
    EXPECT_LE(State().WebInfoItems.getCount(), 2u);
    EXPECT_LE(State().RetiredObjects.getCount(), 2u);
}

TEST_F(WebDownloadTest, CredentialsGoOnlyWithTheirRequestFlag)
{
    Started();
    LocalHttpServer server;
    server.route("/auth.html", {200, "OK", {}, "secret"});
    server.requireAuthorization("/auth.html", "Basic dTpw");   // u:p
    // Returns a preparation step for Start. The flags are captured by value, because the outer
    // call has returned by the time the step runs. Assigning them replaces the record's whole set
    // of request flags.
    const auto credentials = [](uint32_t flags) {
        return [flags](fileinfoextraclass& record) {
            record.Username.setString(u"u");
            record.Password.setString(u"p");
            record.RequestFlags = flags;
        };
    };
    // The name and password are filled in, but without the flag they must stay at home: the server
    // answers 401 and the request it saw has no Authorization header.
    Start(server.url("/auth.html"), credentials(0));
    WaitForTransfers();
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs().back().instruction, "Failed: 401 Unauthorized");
    EXPECT_FALSE(server.requests().back().hasHeader("Authorization"));

    Start(server.url("/auth.html"), credentials(fileinfoextraclass::kSendCredentials));
    WaitForTransfers();
    // Still the one dialog of the first attempt, so the second one succeeded without a message.
    EXPECT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(LastDocument()->EditDocument->text(), "secret");
    EXPECT_EQ(server.requests().back().header("Authorization"), "Basic dTpw");
}

TEST_F(WebDownloadTest, TheRequestCarriesExactlyTheAgentAndLanguageAsked)
{
    Started();
    LocalHttpServer server;
    server.route("/page.html", {200, "OK", {}, "<p>"});
    StrStoreW productAgent;
    GetDefaultUserAgent(productAgent, kProductAgent);
    // The optional keeps two cases apart that an empty string could not: an agent left alone,
    // which sends the product's default, and an agent set to nothing, which sends no header at
    // all.
    struct Case {
        std::optional<QString> agent;   // none: the record's default
        QString language;
        QByteArray sentAgent;           // empty: no header
    };
    const Case cases[] = {
        {std::nullopt, "", productAgent.toQString().toUtf8()},
        {QString("Test Agent/1.0"), "de, en-gb", "Test Agent/1.0"},
        {QString(""), "fr", ""},
    };
    for (const Case& c : cases) {
        Start(server.url("/page.html"), [&c](fileinfoextraclass& record) {
            if (c.agent)
                record.Agent = StrStoreW(*c.agent);
            record.Language = StrStoreW(c.language);
        });
        WaitForTransfers();
        // Refers into the server's list of requests, so it is read before the next case adds
        // another one.
        const LocalHttpRequest& request = server.requests().back();
        SCOPED_TRACE(request.headers.join('|').toStdString());
        // Presence is checked apart from the value, because an absent header reads as an empty
        // value and the comparison below could not tell the two apart.
        EXPECT_EQ(request.hasHeader("User-Agent"), !c.sentAgent.isEmpty());
        EXPECT_EQ(request.header("User-Agent"), c.sentAgent);
        EXPECT_EQ(request.hasHeader("Accept-Language"), !c.language.isEmpty());
        EXPECT_EQ(request.header("Accept-Language"), c.language.toUtf8());
    }
}

TEST_F(WebDownloadTest, TheConfiguredProxySeesTheRequest)
{
    Started();
    LocalHttpServer proxy;
    // A client sends a proxy the full address in its request line, so that is what the route is
    // keyed by. Names under .invalid never resolve, so the page can arrive only if the request
    // really goes to the proxy.
    proxy.route("http://example.invalid/page.html", {200, "OK", {{"Content-Type", "text/html"}}, "<p>proxied</p>"});
    UseProxy(proxy.port());
    fileinfoextraclass* record = Start(QStringLiteral("http://example.invalid/page.html"));
    TUpdateCheckForm* window = WindowOf(record);
    WaitForTransfers();
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0].line, "GET http://example.invalid/page.html HTTP/1.1");
    // The log must begin with the proxy in use; without one its first line reads "No proxy being
    // used", as the redirect test expects.
    EXPECT_TRUE(Log(window).startsWith(QStringLiteral("Proxy> Using proxy '127.0.0.1:%1'\n").arg(proxy.port())));
    EXPECT_EQ(LastDocument()->EditDocument->text(), "<p>proxied</p>");
}

TEST_F(WebDownloadTest, HttpsInAnyCaseIsRefusedWithoutAWindow)
{
    Started();
    for (const char16_t* address : {u"HTTPS://127.0.0.1:1/page.html", u"https://127.0.0.1:1/page.html"}) {
        // The record can live on the stack here because the download is refused at once: no
        // transfer starts that would take it over or outlast this pass.
        fileinfoextraclass record;
        record.URL.setString(address);
        EXPECT_EQ(record.Download(), fileinfoextraclass::kResultRefused);
        EXPECT_EQ(record.ProgressWindow(), nullptr);
        EXPECT_EQ(fileinfoextraclass::RunningTransferCount(), 0u);
    }
    EXPECT_TRUE(ProgressWindows().empty());
    // One message for each of the two spellings, so the scheme is compared without regard to case.
    ASSERT_EQ(dialogs_.dialogs().size(), 2u);
    EXPECT_EQ(dialogs_.dialogs()[0].instruction, "Can't open HTTPS links.");
    EXPECT_EQ(dialogs_.dialogs()[0].content, "Cannot open an HTTPS link in Markvane Zaru.");
    EXPECT_FALSE(dialogs_.dialogs()[0].footer.isEmpty());
}

TEST_F(WebDownloadTest, ASlowSynchronousReloadKeepsTheWindowPaintedAndResponsive)
{
    TZOVQEForm& window = Started();
    window.show();
    LocalHttpServer server;
    // The answer is held back for 5000 milliseconds, long enough to watch the program while Reload
    // is waiting, and well within the general wait of the tests.
    server.route("/page.html", {200, "OK", {{"Content-Type", "text/html"}}, "<p>new</p>", 5000});
    fileinfoclass* document = AddDocument(nullptr, false);
    auto* origin = new fileinfoextraclass;
    origin->URL = StrStoreW(server.url("/page.html"));
    fileinfoextraclass* record = origin;
    document->AttachWebInfo(record, 0);

    bool mainDisabledMeanwhile = false;
    bool progressEnabledMeanwhile = false;
    // Reload does not return before the transfer is over, so the state in between can be seen only
    // from inside its event loop, where this timer fires. The flags are joined with |=, so one
    // sighting is enough and later looks cannot undo it.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        mainDisabledMeanwhile |= !window.isEnabled();
        // Before the window exists and after it has gone there is nothing to look at, hence the
        // check for null.
        if (TUpdateCheckForm* progress = WindowOf(origin))
            progressEnabledMeanwhile |= progress->CancelBtn->isEnabled() && progress->isEnabled();
    });
    // A look every 200 milliseconds gives about 25 of them during the 5 seconds of waiting.
    look.start(200);
    PaintCounter counter;
    const uint64_t idleBefore = window.IdleCalls();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(document->Reload(), 2);
    // Half a second below the server's delay, which leaves room for timer tolerance and still
    // proves that the call waited for the answer.
    EXPECT_GE(clock.elapsed(), 4500);
    EXPECT_EQ(document->EditDocument->text(), "<p>new</p>");
    // The limits for paints and idle calls are far below what 5 seconds allow. They tell a living
    // event loop from a blocked one and do not measure its speed.
    EXPECT_GT(counter.paints, 10);
    EXPECT_GT(window.IdleCalls(), idleBefore + 5);
    EXPECT_TRUE(mainDisabledMeanwhile);
    EXPECT_TRUE(progressEnabledMeanwhile);
    // The main window is disabled during the reload, so that nobody edits the document meanwhile,
    // and it must be usable again afterwards.
    EXPECT_TRUE(window.isEnabled());
    // A synchronous job's window closes itself on success.
    EXPECT_TRUE(ProgressWindows().empty() || WindowOf(origin) == nullptr || WindowOf(origin)->Retired());
}

TEST_F(WebDownloadTest, AReloadRedirectedToAnUnreachableHostEnds)
{
    Started();
    quint16 closedPort = 0;
    {
        // Listening on port 0 makes the system pick a free port. The probe closes at the end of
        // the block, which leaves a port number where a connection is refused at once.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    LocalHttpServer server;
    server.redirect("/moved.html", 302, QStringLiteral("http://127.0.0.1:%1/").arg(closedPort).toUtf8());
    fileinfoclass* document = AddDocument(nullptr, false);
    auto* origin = new fileinfoextraclass;
    origin->URL = StrStoreW(server.url("/moved.html"));
    fileinfoextraclass* record = origin;
    document->AttachWebInfo(record, 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(document->Reload(), -2);
    // A refused connection must end the reload promptly. The call is synchronous, so without this
    // end the main window would stay disabled.
    EXPECT_LT(clock.elapsed(), kWaitMs);
    EXPECT_TRUE(window_->isEnabled());
    ASSERT_FALSE(dialogs_.dialogs().empty());
    // The network is to blame here, and the box says what it did.
    const QString message = dialogs_.dialogs().back().instruction;
    EXPECT_TRUE(message.startsWith("Failed: ") && message.endsWith(kNetworkHint)) << message.toStdString();
    EXPECT_FALSE(message.contains("[no reason given]")) << message.toStdString();
}

// What a hostile or broken server sends ends the transfer with its own cause
// named, and nothing of it stays on disk: the download folder is the run's
// own and holds no file once the transfer has failed.
TEST_F(WebDownloadTest, HostileAnswersEndWithTheirCauseNamedAndLeaveNoFile)
{
    Started();
    LocalHttpServer server;
    server.route("/endless", EndlessRoute(false));
    server.route("/chunked", EndlessRoute(true));
    // Announces 10 GB, with the cast placed before the shift because 10 << 30 does not fit an int.
    // As the body stalls, only the announced length can trip the limit of 1 GB.
    server.route("/huge", StallingRoute(int64_t(10) << 30, "the rest never comes"));
    LocalHttpRoute garbage;
    garbage.raw = "GARBAGE\r\nX: y\r\n\r\n<p>";
    server.route("/garbage", garbage);
    server.redirect("/loop", 302, "/loop");
    server.redirect("/to-file", 302, "file:///etc/passwd");
    server.redirect("/to-https", 302, "https://127.0.0.1:1/page.html");
    // 1 << 20 is 1048576 bytes, shown as "1 MB" in the message. The two endless routes use it, so
    // they are stopped after one megabyte instead of a whole gigabyte.
    constexpr int64_t kSmallLimit = 1 << 20;
    const QString tooLarge = QStringLiteral(
        "Failed: the document is larger than %1, the largest document the editor opens; the download was stopped.");
    struct Case {
        const char* path;
        int64_t sizeLimit;   // 0: the product's own
        QString instruction; // what it begins with
    };
    const Case cases[] = {
        {"/endless", kSmallLimit, tooLarge.arg("1 MB")},
        {"/chunked", kSmallLimit, tooLarge.arg("1 MB")},
        {"/huge", 0, tooLarge.arg("1 GB")},
        {"/garbage", 0, "Failed: the server's answer is not a valid HTTP response ("},
        {"/loop", 0, "Failed: More than 10 redirects: the address was not reached."},
        {"/to-file", 0, "Failed: The redirect to \"file:///etc/passwd\" was refused: only http addresses are followed."},
        {"/to-https", 0,
         "Failed: The redirect to \"https://127.0.0.1:1/page.html\" was refused: only http addresses are followed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t messages = dialogs_.dialogs().size();
        fileinfoextraclass* record = Start(server.url(QString::fromLatin1(c.path)), [&c](fileinfoextraclass& r) {
            // The record still has its default here, so this checks the product's own limit before
            // a case lowers it.
            EXPECT_EQ(r.SizeLimit, kMaxDocumentBytes);
            if (c.sizeLimit > 0)
                r.SizeLimit = c.sizeLimit;
        });
        // Start has already chosen the file by the time it returns. The path is read now, while
        // the transfer is running, and serves after the failure to look at what is left.
        const QFileInfo target(record->TargetFile.toQString());
        const QFileInfo folder(target.absolutePath());
        // The file lies in a folder of the run, and that folder lies directly in the temporary
        // one. Canonical paths are compared because the same place may be reached through a
        // symbolic link.
        EXPECT_EQ(QFileInfo(folder.absolutePath()).canonicalFilePath(),
                  QFileInfo(QString::fromStdString((root_ / "tmp").string())).canonicalFilePath());
        // Read, write and search for the owner and nothing for anyone else, which keeps other
        // users of the shared temporary folder out.
        EXPECT_EQ(std::filesystem::status(folder.absoluteFilePath().toStdString()).permissions(),
                  std::filesystem::perms::owner_all);
        WaitForTransfers();
        EXPECT_EQ(WebDocumentCount(), 0u);
        ASSERT_EQ(dialogs_.dialogs().size(), messages + 1);
        const platform::DialogDescription& message = dialogs_.dialogs().back();
        // Compared by its beginning, because the message about an invalid answer goes on with a
        // detail in brackets that the table does not fix.
        EXPECT_TRUE(message.instruction.startsWith(c.instruction)) << message.instruction.toStdString();
        EXPECT_FALSE(message.instruction.contains(kNetworkHint)) << message.instruction.toStdString();
        EXPECT_TRUE(message.footer.isEmpty());
        EXPECT_TRUE(QDir(folder.absoluteFilePath()).isEmpty()) << folder.absoluteFilePath().toStdString();
    }
}

// Only a failing network gets the hint about the network and proxy settings:
// a server that floods its header, or sends a header line without end, is at
// fault itself, and the message says so. Nothing of a failed transfer stays.
TEST_F(WebDownloadTest, OnlyAFailingNetworkGetsTheNetworkHint)
{
    Started();
    LocalHttpServer server;
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    // The status line is valid and the header lines after it repeat without end, so the empty line
    // that closes a header never comes. Only a limit on the size of the header can end this.
    server.route("/header-lines", RepeatingRoute(status, "X-Filler: 0123456789abcdef\r\n"));
    server.route("/cookies", RepeatingRoute(status, "Set-Cookie: crumb=0123456789abcdef; Path=/\r\n"));
    // Each piece is a complete interim answer, and more of them may lawfully follow. The header
    // limit must therefore count across answers and not start afresh with each one.
    server.route("/continue", RepeatingRoute({}, "HTTP/1.1 100 Continue\r\n\r\n"));
    LocalHttpRoute longLocation;
    // A single header line of 4 << 20, that is 4194304, characters. It is finished properly, so it
    // is its length alone that is refused.
    longLocation.raw = "HTTP/1.1 302 Found\r\nLocation: /" + QByteArray(4 << 20, 'a') + "\r\nContent-Length: 0\r\n\r\n";
    server.route("/long-location", longLocation);
    LocalHttpRoute reset;
    reset.reset = true;
    server.route("/reset", reset);
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    // Only the beginning of the text is fixed; what follows the port number is left open. The row
    // with the proxy expects the same words, since there too it is the closed port that is
    // dialled.
    const QString refused = QStringLiteral("Failed: Failed to connect to 127.0.0.1 port %1").arg(closedPort);
    const QString tooLargeHeader = "Failed: the server's answer has too large a header; the download was stopped.";
    struct Case {
        QString url;
        bool closedProxy;    // through a proxy that is not there
        QString instruction; // whole without the hint; what it begins with when the hint follows
        bool networkHint;
    };
    const Case cases[] = {
        {server.url("/header-lines"), false, tooLargeHeader, false},
        {server.url("/cookies"), false, tooLargeHeader, false},
        {server.url("/continue"), false, tooLargeHeader, false},
        {server.url("/long-location"), false, tooLargeHeader, false},
        {server.url("/reset"), false, "Failed: Recv failure: Connection reset by peer", true},
        {QStringLiteral("http://127.0.0.1:%1/page.html").arg(closedPort), false, refused, true},
        // Last: the proxy stays set.
        {server.url("/page.html"), true, refused, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        if (c.closedProxy)
            UseProxy(closedPort);
        const size_t messages = dialogs_.dialogs().size();
        fileinfoextraclass* record = Start(c.url);
        const QString folder = QFileInfo(record->TargetFile.toQString()).absolutePath();
        WaitForTransfers();
        EXPECT_EQ(WebDocumentCount(), 0u);
        ASSERT_EQ(dialogs_.dialogs().size(), messages + 1);
        const QString message = dialogs_.dialogs().back().instruction;
        // A message with the hint is checked at both ends, leaving the middle free. One without it
        // must match as a whole, which also proves that no hint was added.
        if (c.networkHint)
            EXPECT_TRUE(message.startsWith(c.instruction) && message.endsWith(kNetworkHint)) << message.toStdString();
        else
            EXPECT_EQ(message.toStdString(), c.instruction.toStdString());
        EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
    }
}

// A server that falls silent, or trickles, is stopped once the stall limit
// (shortened here) has passed with nothing, or next to nothing, come; a slow
// but steady one is left to finish. Cancel stops a trickle at any time.
TEST_F(WebDownloadTest, ASilentOrTricklingServerIsStoppedWithItsCauseNamed)
{
    Started();
    LocalHttpServer server;
    // Promises 600 bytes to each of the two repeating routes. The trickle would need 150 seconds
    // for them at 4 bytes a second.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 600\r\n\r\n";
    server.route("/silent", StallingRoute(600, {}));
    server.route("/trickle", RepeatingRoute(head, "x", 250));                     // 4 bytes a second
    // 20 bytes every 100 milliseconds make 600 bytes after 30 pieces. Those 3 seconds are twice
    // the shortened limit, so the page opens only if the limit looks at the rate and not at the
    // whole duration.
    server.route("/steady", RepeatingRoute(head, QByteArray(20, 's'), 100, 600)); // 200 a second for 3 seconds
    struct Case {
        const char* path;
        QString instruction; // empty: the page opens
    };
    const Case cases[] = {
        {"/silent", "Failed: no data was received for 1.5 seconds; the download was stopped."},
        {"/trickle", "Failed: less than 10 bytes a second were received for 1.5 seconds; the download was stopped."},
        {"/steady", {}},
    };
    {
        // Lives as long as this block, so the three cases run with 1.5 seconds and the download
        // after the block does not.
        const ScopedVariable stall("ZOV_WEB_STALL_MS", "1500");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            const size_t messages = dialogs_.dialogs().size();
            QElapsedTimer clock;
            clock.start();
            fileinfoextraclass* record = Start(server.url(QString::fromLatin1(c.path)));
            const QString folder = QFileInfo(record->TargetFile.toQString()).absolutePath();
            WaitForTransfers();
            if (c.instruction.isEmpty()) {
                ASSERT_EQ(WebDocumentCount(), 1u);
                EXPECT_EQ(LastDocument()->EditDocument->text(), QString(600, u's'));
                EXPECT_EQ(dialogs_.dialogs().size(), messages);
                continue;
            }
            // Stopping earlier than the limit would be as wrong as not stopping, so the time has a
            // lower bound too; the upper one comes from WaitForTransfers.
            EXPECT_GE(clock.elapsed(), 1500);
            EXPECT_EQ(WebDocumentCount(), 0u);
            ASSERT_EQ(dialogs_.dialogs().size(), messages + 1);
            EXPECT_EQ(dialogs_.dialogs().back().instruction.toStdString(), c.instruction.toStdString());
            EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
        }
    }
    // With the product's own limit a trickle goes on until Cancel stops it.
    fileinfoextraclass* record = Start(server.url("/trickle"));
    const QString folder = QFileInfo(record->TargetFile.toQString()).absolutePath();
    TUpdateCheckForm* window = WindowOf(record);
    ASSERT_NE(window, nullptr);
    // Longer than the 1.5 seconds used above: if the shortened limit still applied, the transfer
    // would be gone by the check that follows.
    QTest::qWait(2000);
    EXPECT_EQ(fileinfoextraclass::RunningTransferCount(), 1u);
    window->CancelBtn->click();
    WaitForTransfers();
    EXPECT_EQ(dialogs_.dialogs().back().instruction, "Failed: the download was cancelled.");
    EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
}

// A full disk (a download file that is the system's always-full device) is
// named as such, and the link that stood for the file goes, not the device.
TEST_F(WebDownloadTest, AFullDiskIsNamedAsTheCause)
{
    Started();
    LocalHttpServer server;
    server.route("/page.html", {200, "OK", {}, "<p>page</p>"});
    const std::filesystem::path link = root_ / "full" / "ZOVOpenFromWeb.txt";
    std::filesystem::create_directories(link.parent_path());
    // Writing to this device fails with the error of a full disk, so the case needs no disk that
    // is really full.
    std::filesystem::create_symlink("/dev/full", link);
    // Start is not used here, because the test has to name the file itself: the record must point
    // at the link before Download is called.
    auto* record = new fileinfoextraclass;
    record->URL = StrStoreW(server.url("/page.html"));
    record->TargetFile = StrStoreW(QString::fromStdString(link.string()));
    record->TransferFlags = fileinfoextraclass::kOpenAsNewTab;
    ASSERT_EQ(record->Download(), 0);   // the transfer owns the record now
    WaitForTransfers();
    EXPECT_EQ(WebDocumentCount(), 0u);
    ASSERT_FALSE(dialogs_.dialogs().empty());
    EXPECT_EQ(dialogs_.dialogs().back().instruction.toStdString(),
              "Failed: the disk is full; the download could not be stored in \"" + link.parent_path().string() +
                  "\".");
    // Looks at the link itself without following it, so the check is about the entry in the folder
    // and not about the device behind it.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

TEST_F(WebDownloadTest, TwentyDownloadsLeaveNothingBehindAfterTheIdleCleanUp)
{
    Started();
    prg->Interface->Flags4 |= interfaceclass::kFlags4CloseProgressWhenDone;
    LocalHttpServer server;
    server.route("/page.html", {200, "OK", {{"Content-Type", "text/html"}}, "<p>page</p>"});
    // Guarded pointers turn null when their window is deleted, so the loop can ask about a window
    // that the idle clean-up may have freed in the meantime.
    std::vector<QPointer<QWidget>> failedWindows;
    for (int run = 0; run < 20; ++run) {
        // Odd runs ask for a page the server has no route for and fail, even runs succeed. Twenty
        // runs thus give ten documents and ten windows that stay open.
        const bool fails = run % 2 == 1;
        fileinfoextraclass* record = Start(server.url(fails ? "/missing.html" : "/page.html"));
        const QPointer<QWidget> window = WindowOf(record);
        WaitForTransfers();
        // A failure never closes its window by itself, whatever the option says; a
        // success retires it, and the idle clean-up may have freed it already.
        if (fails) {
            ASSERT_TRUE(window);
            EXPECT_TRUE(window->isVisible());
            failedWindows.push_back(window);
        } else {
            EXPECT_TRUE(!window || !window->isVisible());
        }
    }
    EXPECT_EQ(DocumentCount(), 10u);
    // The failed records go while their windows are still open; the windows forget them.
    State().ClearWebInfoLists();
    // Closing comes after the first clearing on purpose. Each window has outlived its record, so
    // its pointer to the job must be null, and the Close button has to work without one.
    for (const QPointer<QWidget>& window : failedWindows) {
        auto* form = dynamic_cast<TUpdateCheckForm*>(window.data());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Job(), nullptr);
        form->CloseBtn->click();
    }
    // The second pass takes the windows that the clicks have just retired. After it both lists are
    // empty and no progress window is left in the application.
    State().ClearWebInfoLists();
    EXPECT_EQ(State().RetiredObjects.getCount(), 0u);
    EXPECT_EQ(State().WebInfoItems.getCount(), 0u);
    EXPECT_TRUE(ProgressWindows().empty());
    EXPECT_EQ(State().PendingWebInfo, nullptr);
}

TEST_F(WebDownloadTest, AtShutdownARunningTransferIsAbortedAndFreed)
{
    Started();
    LocalHttpServer server;
    server.route("/slow.html", {200, "OK", {}, "late", 300});
    server.route("/endless", EndlessRoute(false));
    Start(server.url("/slow.html"));
    // The path is copied into a string of its own, because closing the program frees the record it
    // comes from.
    const QString partial = Start(server.url("/endless"))->TargetFile.toQString();
    // Waits until the endless download has bytes on disk. Otherwise the shutdown could come before
    // there is a partial file, and the checks below would prove nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(partial).size() > 0; }, kWaitMs));
    EXPECT_EQ(fileinfoextraclass::RunningTransferCount(), 2u);
    // Two kinds of transfer are under way here, one still waiting for its answer and one receiving
    // data. Closing must end both before it returns, as the count is checked without another wait.
    Close();
    EXPECT_EQ(fileinfoextraclass::RunningTransferCount(), 0u);
    // Neither the part nor the run's download folder outlives the run.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(partial).absolutePath()));
    EXPECT_TRUE(QDir(QString::fromStdString((root_ / "tmp").string())).isEmpty());
    // The server's late answers reach nothing.
    QTest::qWait(500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WebDownloadTest, TheProgressWindowsOptionsAreTheGlobalOnesAndItsPlaceIsKept)
{
    Started();
    LocalHttpServer server;
    server.route("/page.html", {200, "OK", {}, "<p>"});
    prg->Interface->Flags4 &= ~interfaceclass::kFlags4CloseProgressWhenDone;
    // The stored text holds the size 600 by 400, which the new window must take over. It is set
    // before Start, since the window is created there.
    prg->Interface->OpenFromWebProgressFormPosition.setString(u"1,4,40,50,600,400,");
    fileinfoextraclass* record = Start(server.url("/page.html"));
    TUpdateCheckForm* window = WindowOf(record);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);   // on by default
    EXPECT_TRUE(window->KeepOnTopCheckBox->isChecked());
    window->KeepOnTopCheckBox->click();
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->AutoCloseCheckBox->isChecked());
    // The box starts unchecked, so three clicks give on, off, on, and the global flag has to
    // follow each of them at once. The last click leaves the option on, which the end of the test
    // relies on.
    for (const bool on : {true, false, true}) {
        window->AutoCloseCheckBox->click();
        EXPECT_EQ(bool(prg->Interface->Flags4 & interfaceclass::kFlags4CloseProgressWhenDone), on);
    }
    // Differs from the size that was restored, so finding 620 and 410 in the setting later proves
    // that it was written again when the window closed.
    window->resize(620, 410);
    WaitForTransfers();
    // The option was off when the transfer started and was switched on while it ran, so it is the
    // value at the end of the transfer that decides.
    EXPECT_TRUE(window->Retired());   // closed by itself, as the option now says
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prg->Interface->OpenFromWebProgressFormPosition.toQString().contains(",620,410,"))
        << prg->Interface->OpenFromWebProgressFormPosition.toQString().toStdString();
}

} // namespace
