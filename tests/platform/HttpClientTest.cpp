/*
 * Runs HttpClient transfers against servers on the loopback address and checks how they end and
 * what they bring: status, headers, body, errors, limits, credentials, proxy use and aborts. A
 * test sets up routes, fills in a client's public settings and calls fetch, which installs
 * recording handlers, starts the transfer and turns an event loop until the end is reported. The
 * events land in an HttpOutcome, which is compared together with what the client itself still
 * holds. Handlers refer to locals of the test or of fetch, so they have to be installed afresh
 * before a client is used again.
 */
#include "platform/HttpClient.h"

#include "support/LocalHttpServer.h"

#include <QBuffer>
#include <QFile>
#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <memory>

using platform::HttpClient;

namespace {

// The client needs an event loop; one core application serves the executable.
class HttpCoreApplication : public testing::Environment {
public:
    // Runs before the first test. An application that exists already is left alone, since Qt
    // allows one per process.
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are members and stand before application_, which is destroyed first.
    int argc_ = 1;
    char name_[16] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};
// The registration runs while the program's globals are set up, before the tests start; googletest
// then owns and deletes the object.
[[maybe_unused]] testing::Environment* const httpApplication =
    testing::AddGlobalTestEnvironment(new HttpCoreApplication);

// What one transfer reported, gathered from its events.
struct HttpOutcome {
    // Counted, not flagged, so that a second report of the same end shows up.
    int ends = 0;
    int error = -1;
    QString errorText;
    QStringList headers;
    QStringList locations;
    QStringList cookies;
    // Start values no body length can equal, so a transfer that reports no progress fails the
    // comparison.
    int64_t lastReceived = -1;
    int64_t lastTotal = -2;
};

// Installs handlers that write into out. Both out and loop must outlive the events. With a null
// loop nothing quits, for tests that wait in their own way.
void recordInto(HttpClient& client, HttpOutcome& out, QEventLoop* loop)
{
    client.onHeaderData = [&out](const QString& line) { out.headers << line; };
    client.onLocationChange = [&out](const QString& address) {
        out.locations << address;
        out.headers.clear(); // as the document's owner does: only the final leg's lines stay
    };
    client.onCookie = [&out](const QString& cookie) { out.cookies << cookie; };
    client.onProgress = [&out](int64_t received, int64_t total) {
        out.lastReceived = received;
        out.lastTotal = total;
    };
    client.onRequestDone = [&out, loop](int error, const QString& text) {
        ++out.ends;
        out.error = error;
        out.errorText = text;
        if (loop)
            loop->quit();
    };
}

// Runs the event loop until the end is reported; a guard ends a hung transfer
// as a failed test instead of a hung test program.
HttpOutcome fetch(HttpClient& client, int guardMs = 15000)
{
    // Handlers go in before getAsync so that no event is missed. If the guard fires first, ends is
    // still 0 and the check at the end fails.
    HttpOutcome out;
    QEventLoop loop;
    recordInto(client, out, &loop);
    EXPECT_TRUE(client.getAsync());
    // The loop is the timer's context, so the guard dies with it and cannot fire into a later
    // fetch.
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(out.ends, 1) << "the end of " << client.url.toStdString() << " was not reported once";
    return out;
}

// Runs the event loop for a fixed time whatever happens, so that a late or doubled event has its
// chance to arrive before a test looks for it.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds, or gives up after a bound that only a fault reaches.
bool settleUntil(const std::function<bool()>& done, int boundMs = 15000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    // Asked again because the bound may have ended the loop, in which case the answer is false.
    return done();
}

// Port 0 lets the system pick a free port; after close nobody listens there, so a connection is
// refused. The number is held only while the probe is open, so it should be used soon.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TEST(HttpClient, AnswersGiveStatusHeadersAndBody)
{
    LocalHttpServer server;
    server.route("/page", {200, "OK", {{"Content-Type", "text/html; charset=ISO-8859-2"}, {"Set-Cookie", "a=1"}},
                           "<p>page</p>", 0, false});
    server.route("/error", {500, "Internal Server Error", {}, "broken", 0, false});
    // A relative target followed by an absolute one: /a goes to /b and then to /page, which makes
    // the two hops expected in the table.
    server.redirect("/a", 302, "/b");
    server.redirect("/b", 301, server.url("/page").toUtf8());
    struct Case {
        const char* path;
        int status;
        const char* reason;
        const char* body;
        const char* contentType;
        int hops;
    };
    const Case cases[] = {
        {"/page", 200, "OK", "<p>page</p>", "text/html; charset=ISO-8859-2", 0},
        {"/missing", 404, "Not Found", "none", "", 0},
        {"/error", 500, "Internal Server Error", "broken", "", 0},
        {"/a", 200, "OK", "<p>page</p>", "text/html; charset=ISO-8859-2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpClient client;
        client.url = server.url(c.path);
        const HttpOutcome out = fetch(client);
        EXPECT_EQ(out.error, platform::kHttpErrorNone) << out.errorText.toStdString();
        EXPECT_EQ(client.statusCode(), c.status);
        EXPECT_EQ(client.reasonPhrase(), QString::fromLatin1(c.reason));
        EXPECT_EQ(client.body(), QByteArray(c.body));
        EXPECT_EQ(client.contentType(), QString::fromLatin1(c.contentType));
        EXPECT_EQ(out.locations.size(), c.hops);
        // Progress must cover the final body alone: for /a it ends at 11, the length of
        // <p>page</p>, with nothing added for the redirects.
        EXPECT_EQ(out.lastReceived, qsizetype(strlen(c.body)));
        EXPECT_EQ(out.lastTotal, qsizetype(strlen(c.body)));
        // Only the final response's header lines are left, redirect bodies never land.
        EXPECT_TRUE(out.headers.filter(u"Location").isEmpty());
    }
    HttpClient client;
    client.url = server.url("/a");
    fetch(client);
    EXPECT_EQ(client.location(), server.url("/page"));
}

TEST(HttpClient, RedirectBodiesNeverReachTheStream)
{
    LocalHttpServer server;
    server.route("/final", {200, "OK", {}, "final body", 0, false});
    server.redirect("/start", 302, "/final");
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    HttpClient client;
    client.url = server.url("/start");
    // With a stream set the body goes there and body() stays empty, so the data is not held twice.
    client.receiveStream = &stream;
    const HttpOutcome out = fetch(client);
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(stream.data(), QByteArray("final body"));
    EXPECT_TRUE(client.body().isEmpty());
}

// Every way a transfer can go wrong still ends it exactly once, with a text.
TEST(HttpClient, FailuresEndTheTransferWithAReadableError)
{
    LocalHttpServer server;
    const quint16 dead = closedPort();
    server.redirect("/gone", 302, QStringLiteral("http://127.0.0.1:%1/x").arg(dead).toUtf8());
    server.redirect("/to-ftp", 302, "ftp://127.0.0.1/file");
    server.redirect("/to-https", 302, "https://127.0.0.1/file");
    server.redirect("/loop", 302, "/loop");
    server.redirect("/to-file", 302, "file:///etc/passwd");
    server.route("/cut", {200, "OK", {}, QByteArray(100000, 'x'), 0, true});
    LocalHttpRoute garbage;
    garbage.raw = "GARBAGE\r\n\r\nnot http at all";
    server.route("/garbage", garbage);
    server.route("/header-lines", RepeatingRoute("HTTP/1.1 200 OK\r\n", "Set-Cookie: a=b\r\n"));
    server.route("/interim", RepeatingRoute({}, "HTTP/1.1 100 Continue\r\n\r\n"));
    LocalHttpRoute longLine;
    longLine.raw = "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(200 * 1024, 'a') + "\r\n\r\n";
    server.route("/long-line", longLine);
    LocalHttpRoute reset;
    reset.reset = true;
    server.route("/reset", reset);
    using platform::HttpFailure;
    struct Case {
        QString url;
        int error; // -1: any of libcurl's own codes
        HttpFailure failure;
        // The status of the last answer seen: 302 where the redirect itself was refused, 0 for
        // /gone, whose second leg got no answer, and 100 where only interim answers came.
        int status;
    };
    const Case cases[] = {
        {server.url("/gone"), -1, HttpFailure::Network, 0},
        {QStringLiteral("http://127.0.0.1:%1/").arg(dead), -1, HttpFailure::Network, 0},
        {server.url("/to-ftp"), platform::kHttpErrorRedirectRefused, HttpFailure::RedirectRefused, 302},
        {server.url("/to-https"), platform::kHttpErrorRedirectRefused, HttpFailure::RedirectRefused, 302},
        {server.url("/to-file"), platform::kHttpErrorRedirectRefused, HttpFailure::RedirectRefused, 302},
        {server.url("/loop"), platform::kHttpErrorTooManyRedirects, HttpFailure::TooManyRedirects, 302},
        {server.url("/cut"), -1, HttpFailure::Network, 200},
        {server.url("/garbage"), -1, HttpFailure::Malformed, 0},
        {server.url("/header-lines"), platform::kHttpErrorHeaderTooLarge, HttpFailure::HeaderTooLarge, 200},
        {server.url("/interim"), platform::kHttpErrorHeaderTooLarge, HttpFailure::HeaderTooLarge, 100},
        {server.url("/long-line"), platform::kHttpErrorHeaderTooLarge, HttpFailure::HeaderTooLarge, 200},
        {server.url("/reset"), -1, HttpFailure::Network, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        HttpClient client;
        client.url = c.url;
        const HttpOutcome out = fetch(client);
        // Which of its codes libcurl picks is left open; only the range 1 to 99 is required, and
        // the class of failure is checked next.
        if (c.error < 0)
            EXPECT_TRUE(out.error > 0 && out.error < 100) << out.error;
        else
            EXPECT_EQ(out.error, c.error);
        EXPECT_EQ(platform::HttpFailureOf(out.error), c.failure) << out.errorText.toStdString();
        EXPECT_FALSE(out.errorText.isEmpty());
        EXPECT_EQ(client.statusCode(), c.status);
        EXPECT_FALSE(client.isBusy());
    }
    // A target that refuses the data fails the transfer instead of ending it as
    // a success, and a full disk says so.
    server.route("/ok", {200, "OK", {}, "data", 0, false});
    // A buffer opened for reading refuses the write without any disk error, while /dev/full
    // answers writes with no space left. Unbuffered makes QFile hand the data over at once;
    // buffered, the failure would appear only at a later flush.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const std::pair<QIODevice*, int> targets[] = {{&readOnly, platform::kHttpErrorWriteFailed},
                                                  {&full, platform::kHttpErrorDiskFull}};
    for (const auto& [target, error] : targets) {
        HttpClient client;
        client.url = server.url("/ok");
        client.receiveStream = target;
        const HttpOutcome refused = fetch(client);
        EXPECT_EQ(refused.error, error);
        EXPECT_FALSE(refused.errorText.isEmpty());
    }

    // The first request plus one for each redirect followed; the 302 that exceeds the limit leads
    // to no further request. The space after /loop keeps longer paths out of the count.
    const auto loops = std::count_if(server.requests().begin(), server.requests().end(),
                                     [](const LocalHttpRequest& r) { return r.line.startsWith("GET /loop "); });
    EXPECT_EQ(loops, platform::kHttpMaxRedirects + 1);
}

// Answers that never end, end in silence or trickle stop at the body limit,
// the time limit or the stall limit the client was given, in memory and into
// a stream alike.
TEST(HttpClient, AnswersWithoutEndStopAtTheLimitsGiven)
{
    LocalHttpServer server;
    server.route("/endless", EndlessRoute(false));
    server.route("/chunked", EndlessRoute(true));
    // 10 << 30 does not fit in a 32-bit int, so the shift is done in 64 bits.
    server.route("/huge", StallingRoute(int64_t(10) << 30, "the rest never comes"));
    server.route("/stalls", StallingRoute(100, "ten bytes."));
    server.redirect("/to-stalls", 302, "/stalls");
    // Five bytes a second, half the least a link that carries data brings.
    server.route("/trickles", RepeatingRoute("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", "t", 200));
    constexpr int64_t kLimit = 256 * 1024;
    using platform::HttpFailure;
    struct Case {
        const char* path;
        // A zero in one of the two columns leaves the end to the other limit; with both zero the
        // body limit has to stop the answer.
        int timeLimitMs;
        int stallLimitMs;
        int error;
        HttpFailure failure;
    };
    // /stalls appears twice because the same silence must be reported by the limit that ended it.
    // /trickles sends a byte every 200 ms, so it is never silent for the 1000 ms given and has to
    // be judged by its rate.
    const Case cases[] = {
        {"/endless", 0, 0, platform::kHttpErrorTooLarge, HttpFailure::TooLarge},
        {"/chunked", 0, 0, platform::kHttpErrorTooLarge, HttpFailure::TooLarge},
        {"/huge", 0, 0, platform::kHttpErrorTooLarge, HttpFailure::TooLarge},
        {"/stalls", 300, 0, platform::kHttpErrorTimedOut, HttpFailure::Network},
        {"/stalls", 0, 300, platform::kHttpErrorStalled, HttpFailure::Stalled},
        // The second leg may reuse the first one's connection.
        {"/to-stalls", 0, 300, platform::kHttpErrorStalled, HttpFailure::Stalled},
        {"/trickles", 0, 1000, platform::kHttpErrorTooSlow, HttpFailure::TooSlow},
    };
    for (const bool toStream : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (toStream ? " into a stream" : " into memory"));
            QBuffer stream;
            stream.open(QIODevice::WriteOnly);
            HttpClient client;
            client.url = server.url(c.path);
            client.maxBodyBytes = kLimit;
            client.timeLimitMs = c.timeLimitMs;
            client.stallLimitMs = c.stallLimitMs;
            if (toStream)
                client.receiveStream = &stream;
            const HttpOutcome out = fetch(client);
            EXPECT_EQ(out.error, c.error) << out.errorText.toStdString();
            EXPECT_FALSE(out.errorText.isEmpty());
            // One of the two is empty in each round, so the sum is what was kept; it may reach the
            // limit but not pass it.
            EXPECT_LE(client.body().size() + stream.data().size(), kLimit);
            // With a limit of 256 KiB the buffer may take 512 KiB. A client that made room at once
            // for the 10 GiB of /huge would fail here.
            EXPECT_LE(client.body().capacity(), 2 * kLimit); // room, rounded up at most
            EXPECT_EQ(platform::HttpFailureOf(out.error), c.failure);
        }
    }
    // Within the limits an answer arrives whole.
    server.route("/small", {200, "OK", {}, QByteArray(kLimit, 's'), 0, false});
    HttpClient client;
    client.url = server.url("/small");
    // The limit is inclusive: a body of exactly 262144 bytes passes.
    client.maxBodyBytes = kLimit;
    client.timeLimitMs = 60000;
    EXPECT_EQ(fetch(client).error, platform::kHttpErrorNone);
    EXPECT_EQ(client.body().size(), kLimit);
    // A slow but steady answer outlasts the stall limit whole.
    server.route("/steady", RepeatingRoute("HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n", QByteArray(20, 's'),
                                           100, 300));
    // 300 bytes in pieces of 20, one every 100 ms, take about 1.5 seconds. That is three times the
    // stall limit, which therefore must not measure the whole transfer.
    HttpClient steady;
    steady.url = server.url("/steady");
    steady.stallLimitMs = 500;
    EXPECT_EQ(fetch(steady).error, platform::kHttpErrorNone);
    EXPECT_EQ(steady.body(), QByteArray(300, 's'));
}

TEST(HttpClient, SendsExactlyTheHeadersAskedFor)
{
    LocalHttpServer server;
    server.route("/h", {200, "OK", {}, "x", 0, false});
    struct Case {
        QString agent;
        QString language;
        QList<QByteArray> expected;
    };
    const Case cases[] = {
        {"Agent/1.0 (test)", "de-DE, en;q=0.5",
         {"Host: 127.0.0.1:" + QByteArray::number(server.port()), "User-Agent: Agent/1.0 (test)",
          "Accept-Language: de-DE, en;q=0.5"}},
        {"", "", {"Host: 127.0.0.1:" + QByteArray::number(server.port())}},
    };
    for (const Case& c : cases) {
        HttpClient client;
        // The fragment must be missing from the request line checked below.
        client.url = server.url("/h#fragment-never-sent");
        client.agent = c.agent;
        client.acceptLanguage = c.language;
        fetch(client);
        ASSERT_FALSE(server.requests().empty());
        const LocalHttpRequest& seen = server.requests().back();
        EXPECT_EQ(seen.line, QByteArray("GET /h HTTP/1.1"));
        // The whole list is compared, in order, so a header that libcurl adds by itself, such as
        // Accept, fails the test. An empty agent or language sends no header at all, not an empty
        // one.
        EXPECT_EQ(seen.headers, c.expected);
    }
}

TEST(HttpClient, CredentialsGoToTheFirstHostOnly)
{
    LocalHttpServer server;
    LocalHttpServer other;
    other.route("/elsewhere", {200, "OK", {}, "x", 0, false});
    server.redirect("/secret", 302, other.url("/elsewhere").toUtf8());
    HttpClient client;
    client.url = server.url("/secret");
    client.username = "anna";
    client.password = "p:w";
    EXPECT_EQ(fetch(client).error, 0);
    ASSERT_EQ(server.requests().size(), 1u);
    // In Basic credentials the user name ends at the first colon, so the colon in the password
    // needs no escape.
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Basic " + QByteArray("anna:p:w").toBase64());
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests()[0].hasHeader("Authorization"));
}

TEST(HttpClient, ProxySeesTheAbsoluteRequest)
{
    LocalHttpServer proxy;
    // Port 1 is closed: the page arrives only through the proxy.
    proxy.route("http://127.0.0.1:1/via", {200, "OK", {}, "proxied", 0, false});
    HttpClient client;
    client.url = "http://127.0.0.1:1/via";
    client.proxy = {"127.0.0.1", QString::number(proxy.port()), "puser", "ppass"};
    const HttpOutcome out = fetch(client);
    EXPECT_EQ(out.error, 0) << out.errorText.toStdString();
    EXPECT_EQ(client.body(), QByteArray("proxied"));
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0].line, QByteArray("GET http://127.0.0.1:1/via HTTP/1.1"));
    // The proxy's credentials travel in a header of their own. The exact comparison also rules out
    // the Proxy-Connection header that libcurl sends by default.
    EXPECT_EQ(proxy.requests()[0].headers,
              (QList<QByteArray>{"Host: 127.0.0.1:1", "Proxy-Authorization: Basic " + QByteArray("puser:ppass").toBase64()}));

    // The environment's proxy variables never override the settings.
    LocalHttpServer direct;
    direct.route("/direct", {200, "OK", {}, "direct", 0, false});
    // A proxy that refuses connections: if the client took it from the environment, the direct
    // fetch would fail.
    const QString deadProxy = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    qputenv("http_proxy", deadProxy.toUtf8());
    qputenv("ALL_PROXY", deadProxy.toUtf8());
    HttpClient plain;
    plain.url = direct.url("/direct");
    const HttpOutcome plainOut = fetch(plain);
    // Unset right after the transfer, as the variables belong to the whole process and would reach
    // later tests.
    qunsetenv("http_proxy");
    qunsetenv("ALL_PROXY");
    EXPECT_EQ(plainOut.error, 0) << plainOut.errorText.toStdString();
    EXPECT_EQ(plain.body(), QByteArray("direct"));

    HttpClient badPort;
    badPort.url = "http://127.0.0.1:1/via";
    // The port is text and need not be a number. The transfer still starts and reports its error
    // as an event, since fetch requires both.
    badPort.proxy = {"127.0.0.1", "eighty", {}, {}};
    EXPECT_EQ(fetch(badPort).error, platform::kHttpErrorBadProxyPort);
}

TEST(HttpClient, AbortEndsTheTransferOnceAndFreesIt)
{
    LocalHttpServer server;
    server.route("/slow", {200, "OK", {}, "late", 10000, false});
    HttpOutcome out;
    QEventLoop loop;
    auto client = std::make_unique<HttpClient>();
    client->url = server.url("/slow");
    recordInto(*client, out, &loop);
    ASSERT_TRUE(client->getAsync());
    // A refused start must not disturb the running transfer or add an end of its own, which the
    // count below would show.
    EXPECT_FALSE(client->getAsync()); // busy
    QTimer::singleShot(200, &loop, [&] {
        client->abort();
        client->abort(); // a second abort changes nothing
        EXPECT_EQ(out.ends, 0); // reported from the event loop, not from inside abort
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(out.ends, 1);
    EXPECT_EQ(out.error, platform::kHttpErrorAborted);
    // Time for a stray second report to arrive before the count is checked again.
    settle(300);
    EXPECT_EQ(out.ends, 1);

    // Aborted from inside a handler and deleted right after its end: nothing
    // runs on the freed client.
    HttpOutcome second;
    // The same client is used again after its abort. recordInto comes first because it would
    // overwrite the two handlers set next.
    recordInto(*client, second, nullptr);
    client->onHeaderData = [&](const QString&) { client->abort(); };
    client->onRequestDone = [&](int error, const QString&) {
        ++second.ends;
        second.error = error;
        // The deletion waits for a later turn of the loop: a reset here would destroy the handler,
        // and the client that called it, while both are still running.
        QTimer::singleShot(0, [&] { client.reset(); });
    };
    server.route("/headers", {200, "OK", {{"X-One", "1"}, {"X-Two", "2"}}, "body", 0, false});
    client->url = server.url("/headers");
    ASSERT_TRUE(client->getAsync());
    EXPECT_TRUE(settleUntil([&] { return client == nullptr; }));
    settle(300);
    EXPECT_EQ(second.ends, 1);
    EXPECT_EQ(second.error, platform::kHttpErrorAborted);
    EXPECT_EQ(client, nullptr);
}

TEST(HttpClient, ConcurrentTransfersKeepTheirOwnBodies)
{
    LocalHttpServer server;
    const QByteArray big(3'000'000, 'b');
    server.route("/one", {200, "OK", {}, big, 300, false});
    server.route("/two", {200, "OK", {}, "second", 100, false});
    HttpClient one, two;
    one.url = server.url("/one");
    two.url = server.url("/two");
    HttpOutcome outOne, outTwo;
    QEventLoop loop;
    recordInto(one, outOne, nullptr);
    recordInto(two, outTwo, nullptr);
    // Builds an end handler bound to one outcome. Each counts itself first, so whichever transfer
    // ends last finds both counts set and stops the loop.
    auto quitWhenBoth = [&](HttpOutcome& out) {
        return [&](int error, const QString&) {
            ++out.ends;
            out.error = error;
            if (outOne.ends && outTwo.ends)
                loop.quit();
        };
    };
    // Set after recordInto, which has put its own end handler there.
    one.onRequestDone = quitWhenBoth(outOne);
    two.onRequestDone = quitWhenBoth(outTwo);
    ASSERT_TRUE(one.getAsync());
    ASSERT_TRUE(two.getAsync());
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(outOne.error, 0);
    EXPECT_EQ(outTwo.error, 0);
    EXPECT_EQ(one.body(), big);
    EXPECT_EQ(two.body(), QByteArray("second"));
    // Progress too must count one transfer only: 3000000, without the six bytes of the other.
    EXPECT_EQ(outOne.lastReceived, big.size());
}

} // namespace
