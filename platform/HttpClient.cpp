#include "platform/HttpClient.h"

#include "platform/CurlLibrary.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringList>
#include <QObject>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <map>

#include <sys/mman.h>

namespace platform {

namespace {

// Every call below comes after a transfer's start found the library.
const CurlLibrary& Curl()
{
    QString unused;
    return *LoadCurlLibrary(unused);
}

struct EasyDeleter {
    void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;


bool isFollowedRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Credentials go to the host they were given for; a redirect elsewhere must
// not carry them.
// The address as it goes out: the caller's own text when it is plain printable
// ASCII, so that its escapes travel as written ("%2e" stays "%2e", which the
// parsed form would turn into "."); anything else is encoded from the parse.
QByteArray WireAddress(const QString& text, const QUrl& parsed)
{
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
    return plain ? text.toLatin1() : parsed.toEncoded();
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

constexpr long kReceiveBufferBytes = 1024 * 1024;
constexpr int64_t kLargestReservation = 256 * 1024 * 1024;

// A large body lands in fresh memory, and faulting it in 4 KB pages costs
// more than receiving it; asking for 2 MB pages makes that cost vanish. Only
// advice: the kernel may ignore it.
void adviseLargePages(char* data, qsizetype size)
{
    constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
    if (size < qsizetype(4 * kLargePage))
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + uintptr_t(size)) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Answers that are no valid HTTP: the status line or header libcurl could not
// read, a protocol it does not speak, a body it could not decode.
bool isMalformedAnswer(int code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return true;
    default:
        return false;
    }
}

// What the network (or the proxy) failed at: no name, no connection, a
// connection reset, cut short or timed out. Everything else libcurl reports
// is a fault of its own or of the server's answer.
bool isNetworkFailure(int code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_INTERFACE_FAILED:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PROXY:
        return true;
    default:
        return false;
    }
}

// How often a stall watch looks: ten times within the limit, at most once a second.
int stallTickMs(int stallLimitMs)
{
    return std::clamp(stallLimitMs / 10, 10, 1000);
}

enum class EventKind { Header, Location, Command, Cookie, Progress, Done };

struct Event {
    EventKind kind;
    QString text;
    int code = 0;
};

} // namespace

class HttpClient::Transfer {
public:
    explicit Transfer(HttpClient& owner) : owner_(owner) {}
    ~Transfer()
    {
        // libcurl calls back into the socket map while it lets go of the easy
        // handle, so it goes first, with the map and notifiers still in place.
        dropEasy();
        multi_.reset();
    }

    bool start();
    void abort();
    bool busy() const { return busy_; }

    long status = 0;
    QString reason;
    QString contentType;
    QString location;
    QString lastResponse;
    QByteArray memoryBody;
    int64_t received = 0;
    int64_t total = -1;

private:
    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
    static int onTimer(CURLM*, long timeoutMs, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);

    bool ensureMulti();
    void watchSocket(curl_socket_t socket, int what);
    void drive(curl_socket_t socket, int selectFlags);
    void collectFinished();
    void legEnded(CURLcode code);
    bool startLeg(const QUrl& address, const QByteArray& wireAddress);
    void finish(int code, const QString& text);
    void dropEasy();
    void scheduleDelivery();
    void deliver();
    bool headerLine(const QString& line);
    void expire();
    void watchStall();
    void stop(int code, const QString& text);
    bool acceptsBody(int64_t bytes) const;

    HttpClient& owner_;
    // The parent of the notifiers and the timer: they go with the transfer, and
    // a notifier released from inside its own signal is deleted later through it.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    QTimer* timer_ = nullptr; // owned by context_
    QTimer* limit_ = nullptr; // the whole transfer's time limit; owned by context_
    QTimer* stallWatch_ = nullptr; // owned by context_
    struct Watch {
        QSocketNotifier* read = nullptr; // owned by context_
        QSocketNotifier* write = nullptr;
    };
    std::map<curl_socket_t, Watch> sockets_;
    MultiHandle multi_;
    EasyHandle easy_;
    HeaderList headers_;
    QByteArray agentBytes_, userBytes_, passwordBytes_, proxyBytes_, proxyUserBytes_, proxyPasswordBytes_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};

    QUrl firstAddress_;
    int redirects_ = 0;
    bool busy_ = false;     // from start until the end is delivered
    bool finished_ = false; // the end is decided and queued
    bool aborted_ = false;
    bool legHasLocation_ = false;
    bool discardBody_ = false;
    bool writeFailed_ = false;
    bool diskFull_ = false;
    bool tooLarge_ = false;
    int64_t headerBytes_ = 0;
    bool headerTooLarge_ = false;
    bool headerDone_ = false; // the final response's header has ended
    // The stall watch of the leg: from the request sent, the bytes that
    // arrived (header and body) sampled every tick, and when the socket last
    // had something to read, all on one clock.
    QElapsedTimer clock_;
    bool watching_ = false;
    int64_t arrived_ = 0;
    qint64 lastReadMs_ = 0;
    std::deque<std::pair<qint64, int64_t>> samples_;
    QString writeError_;
    int64_t reportedProgress_ = -1;
    std::deque<Event> events_;
    bool delivering_ = false;
    bool deliveryScheduled_ = false;
    // Cleared when the transfer object goes: a handler may delete the client.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

bool HttpClient::Transfer::ensureMulti()
{
    if (multi_)
        return true;
    multi_.reset(Curl().multi_init());
    if (!multi_)
        return false;
    timer_ = new QTimer(context_.get());
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, context_.get(), [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    Curl().multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &Transfer::onSocket);
    Curl().multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
    Curl().multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &Transfer::onTimer);
    Curl().multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
    return true;
}

bool HttpClient::Transfer::start()
{
    if (busy_)
        return false;
    busy_ = true;
    finished_ = false;
    aborted_ = false;
    redirects_ = 0;
    status = 0;
    reason.clear();
    contentType.clear();
    location.clear();
    lastResponse.clear();
    firstAddress_ = QUrl(owner_.url);
    if (owner_.timeLimitMs > 0) {
        if (!limit_) {
            limit_ = new QTimer(context_.get());
            limit_->setSingleShot(true);
            QObject::connect(limit_, &QTimer::timeout, context_.get(), [this] { expire(); });
        }
        limit_->start(owner_.timeLimitMs);
    }
    if (owner_.stallLimitMs > 0 && !stallWatch_) {
        stallWatch_ = new QTimer(context_.get());
        QObject::connect(stallWatch_, &QTimer::timeout, context_.get(), [this] { watchStall(); });
    }
    if (QString missing; !LoadCurlLibrary(missing)) {
        finish(kHttpErrorStart, missing);
        return true;
    }
    if (!ensureMulti()) {
        finish(kHttpErrorStart, QStringLiteral("The HTTP library could not be started."));
        return true;
    }
    startLeg(firstAddress_, WireAddress(owner_.url, firstAddress_));
    return true;
}

// Each leg (the first request and every redirect) is a fresh easy handle with
// every option set again, so nothing of one leg leaks into the next but what
// the leg is told.
bool HttpClient::Transfer::startLeg(const QUrl& address, const QByteArray& wireAddress)
{
    status = 0;
    reason.clear();
    contentType.clear();
    memoryBody.clear();
    received = 0;
    total = -1;
    reportedProgress_ = -1;
    discardBody_ = false;
    writeFailed_ = false;
    diskFull_ = false;
    tooLarge_ = false;
    headerBytes_ = 0;
    headerTooLarge_ = false;
    headerDone_ = false;
    watching_ = false;
    arrived_ = 0;
    samples_.clear();
    writeError_.clear();
    errorBuffer_[0] = 0;
    easy_.reset(Curl().easy_init());
    if (!easy_) {
        finish(kHttpErrorStart, QStringLiteral("The HTTP library could not be started."));
        return false;
    }
    long proxyPort = 80;
    if (!owner_.proxy.host.isEmpty() && !owner_.proxy.port.trimmed().isEmpty()) {
        bool ok = false;
        proxyPort = owner_.proxy.port.trimmed().toLong(&ok);
        if (!ok || proxyPort < 1 || proxyPort > 65535) {
            finish(kHttpErrorBadProxyPort,
                   QStringLiteral("The proxy port \"%1\" is not a port number.").arg(owner_.proxy.port));
            return false;
        }
    }
    CURL* e = easy_.get();
    Curl().easy_setopt(e, CURLOPT_URL, wireAddress.constData());
    Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L); // followed here, leg by leg
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Each socket wake-up costs a round of the event loop; a large buffer lets
    // one round take all that has arrived instead of 16 KB of it.
    Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, this);
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, this);
    // Exactly the headers asked for: libcurl's default "Accept: */*" goes, and
    // without CURLOPT_ACCEPT_ENCODING it neither asks for nor unpacks encodings,
    // so the header lines describe the bytes that are stored.
    curl_slist* list = Curl().slist_append(nullptr, "Accept:");
    // Nor its "Proxy-Connection: Keep-Alive" towards a proxy, a header no
    // standard defines.
    if (!owner_.proxy.host.trimmed().isEmpty())
        list = Curl().slist_append(list, "Proxy-Connection:");
    if (!owner_.acceptLanguage.isEmpty())
        list = Curl().slist_append(list, ("Accept-Language: " + owner_.acceptLanguage.toUtf8()).constData());
    headers_.reset(list);
    Curl().easy_setopt(e, CURLOPT_HTTPHEADER, headers_.get());
    agentBytes_ = owner_.agent.toUtf8();
    if (!agentBytes_.isEmpty())
        Curl().easy_setopt(e, CURLOPT_USERAGENT, agentBytes_.constData());
    if ((!owner_.username.isEmpty() || !owner_.password.isEmpty()) && sameOrigin(address, firstAddress_)) {
        userBytes_ = owner_.username.toUtf8();
        passwordBytes_ = owner_.password.toUtf8();
        Curl().easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        Curl().easy_setopt(e, CURLOPT_USERNAME, userBytes_.constData());
        Curl().easy_setopt(e, CURLOPT_PASSWORD, passwordBytes_.constData());
    }
    // An empty proxy and an empty no-proxy list override the environment's
    // variables: the program's own settings decide alone.
    proxyBytes_ = owner_.proxy.host.trimmed().toUtf8();
    Curl().easy_setopt(e, CURLOPT_PROXY, proxyBytes_.constData());
    Curl().easy_setopt(e, CURLOPT_NOPROXY, "");
    if (!proxyBytes_.isEmpty()) {
        Curl().easy_setopt(e, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        Curl().easy_setopt(e, CURLOPT_PROXYPORT, proxyPort);
        if (!owner_.proxy.username.isEmpty()) {
            proxyUserBytes_ = owner_.proxy.username.toUtf8();
            proxyPasswordBytes_ = owner_.proxy.password.toUtf8();
            Curl().easy_setopt(e, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            Curl().easy_setopt(e, CURLOPT_PROXYUSERNAME, proxyUserBytes_.constData());
            Curl().easy_setopt(e, CURLOPT_PROXYPASSWORD, proxyPasswordBytes_.constData());
        }
    }
    events_.push_back({EventKind::Command, QStringLiteral("GET ") + QString::fromLatin1(wireAddress)});
    if (Curl().multi_add_handle(multi_.get(), e) != CURLM_OK) {
        easy_.reset();
        finish(kHttpErrorStart, QStringLiteral("The HTTP library could not start the request."));
        return false;
    }
    if (owner_.stallLimitMs > 0 && stallWatch_) {
        clock_.start();
        stallWatch_->start(stallTickMs(owner_.stallLimitMs));
    }
    scheduleDelivery();
    return true;
}

void HttpClient::Transfer::dropEasy()
{
    if (easy_ && multi_)
        Curl().multi_remove_handle(multi_.get(), easy_.get());
    easy_.reset();
    headers_.reset();
}

void HttpClient::Transfer::abort()
{
    // Until its end is delivered a transfer can still be aborted: a Cancel
    // wins over an end that was decided but not yet reported.
    if (!busy_ || aborted_)
        return;
    aborted_ = true;
    dropEasy();
    events_.clear();
    finish(kHttpErrorAborted, QStringLiteral("The transfer was aborted."));
}

void HttpClient::Transfer::expire()
{
    stop(kHttpErrorTimedOut, QStringLiteral("No whole answer came within %1 seconds.").arg(owner_.timeLimitMs / 1000.0));
}

void HttpClient::Transfer::stop(int code, const QString& text)
{
    if (!busy_ || finished_)
        return;
    dropEasy();
    finish(code, text);
}

// A low-speed limit: less than kHttpLowSpeedBytesPerSecond over the last
// stallLimitMs stops the leg, and a socket with nothing to read for that long
// is told apart as silence. libcurl's own low-speed option keeps the same
// kind of rule, but it counts body bytes only, over a few seconds' average,
// and ends silence and slowness alike with one code: a header trickled a
// byte at a time, or a silence right after the header, could not be named.
// The connecting is not watched: libcurl's connect time-out ends that, as
// the network's failure.
void HttpClient::Transfer::watchStall()
{
    if (!easy_ || finished_)
        return;
    const qint64 now = clock_.elapsed();
    if (!watching_) {
        long sent = 0;
        Curl().easy_getinfo(easy_.get(), CURLINFO_REQUEST_SIZE, &sent);
        if (sent <= 0)
            return;
        watching_ = true;
        lastReadMs_ = now;
        samples_.clear();
    }
    samples_.emplace_back(now, arrived_);
    const int limit = owner_.stallLimitMs;
    const double seconds = limit / 1000.0;
    if (now - lastReadMs_ >= limit) {
        stop(kHttpErrorStalled, QStringLiteral("No data was received for %1 seconds.").arg(seconds));
        return;
    }
    // The oldest sample kept is the last one at or before the window's start.
    while (samples_.size() > 1 && samples_[1].first <= now - limit)
        samples_.pop_front();
    const auto& [since, arrivedThen] = samples_.front();
    if (since <= now - limit && (arrived_ - arrivedThen) * 1000 < int64_t(kHttpLowSpeedBytesPerSecond) * limit)
        stop(kHttpErrorTooSlow, QStringLiteral("Less than %1 bytes a second were received over %2 seconds.")
                                    .arg(kHttpLowSpeedBytesPerSecond)
                                    .arg(seconds));
}

bool HttpClient::Transfer::acceptsBody(int64_t bytes) const
{
    return owner_.maxBodyBytes < 0 || bytes <= owner_.maxBodyBytes;
}

// The end is decided once; it is delivered after every event queued before it.
void HttpClient::Transfer::finish(int code, const QString& text)
{
    finished_ = true;
    if (timer_)
        timer_->stop();
    if (limit_)
        limit_->stop();
    if (stallWatch_)
        stallWatch_->stop();
    events_.push_back({EventKind::Done, text, code});
    scheduleDelivery();
}

int HttpClient::Transfer::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    static_cast<Transfer*>(self)->watchSocket(socket, what);
    return 0;
}

void HttpClient::Transfer::watchSocket(curl_socket_t socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        auto found = sockets_.find(socket);
        if (found == sockets_.end())
            return;
        // This may run inside the notifier's own signal: deleted later, and
        // with its parent at the latest.
        for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        sockets_.erase(found);
        return;
    }
    Watch& watch = sockets_[socket];
    if (!watch.read) {
        watch.read = new QSocketNotifier(socket, QSocketNotifier::Read, context_.get());
        watch.write = new QSocketNotifier(socket, QSocketNotifier::Write, context_.get());
        QObject::connect(watch.read, &QSocketNotifier::activated, context_.get(),
                         [this, socket] { drive(socket, CURL_CSELECT_IN); });
        QObject::connect(watch.write, &QSocketNotifier::activated, context_.get(),
                         [this, socket] { drive(socket, CURL_CSELECT_OUT); });
    }
    watch.read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch.write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

int HttpClient::Transfer::onTimer(CURLM*, long timeoutMs, void* self)
{
    auto* transfer = static_cast<Transfer*>(self);
    // Never drive libcurl from inside its own callback: a zero time-out runs
    // from the event loop too.
    if (timeoutMs < 0)
        transfer->timer_->stop();
    else
        transfer->timer_->start(static_cast<int>(timeoutMs));
    return 0;
}

void HttpClient::Transfer::drive(curl_socket_t socket, int selectFlags)
{
    if (!multi_)
        return;
    if (selectFlags & CURL_CSELECT_IN)
        lastReadMs_ = clock_.isValid() ? clock_.elapsed() : 0;
    int running = 0;
    Curl().multi_socket_action(multi_.get(), socket, selectFlags, &running);
    collectFinished();
    if (easy_ && !finished_ && received != reportedProgress_) {
        reportedProgress_ = received;
        events_.push_back({EventKind::Progress, {}, 0});
    }
    deliver();
}

void HttpClient::Transfer::collectFinished()
{
    int left = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi_.get(), &left)) {
        if (message->msg == CURLMSG_DONE && easy_ && message->easy_handle == easy_.get()) {
            legEnded(message->data.result);
            return; // a new leg has a new handle; its messages come later
        }
    }
}

void HttpClient::Transfer::legEnded(CURLcode code)
{
    char* redirect = nullptr;
    if (code == CURLE_OK)
        Curl().easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &redirect);
    const QString redirectText = redirect ? QString::fromUtf8(redirect) : QString();
    const QString errorText =
        code == CURLE_OK ? QString() : QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : Curl().easy_strerror(code));
    dropEasy();
    if (code != CURLE_OK && tooLarge_) {
        finish(kHttpErrorTooLarge,
               QStringLiteral("The answer is larger than %1 bytes, the most that is taken.").arg(owner_.maxBodyBytes));
        return;
    }
    // libcurl ends a header line longer than it takes as if out of memory.
    if (code != CURLE_OK && (headerTooLarge_ || (code == CURLE_OUT_OF_MEMORY && !headerDone_))) {
        finish(kHttpErrorHeaderTooLarge,
               headerTooLarge_
                   ? QStringLiteral("The answer's header lines come to more than %1 bytes, the most that is taken.")
                         .arg(kHttpMaxHeaderBytes)
                   : QStringLiteral("A header line of the answer is longer than %1 bytes, the most that is taken.")
                         .arg(CURL_MAX_HTTP_HEADER));
        return;
    }
    if (code != CURLE_OK && writeFailed_) {
        finish(diskFull_ ? kHttpErrorDiskFull : kHttpErrorWriteFailed, writeError_);
        return;
    }
    if (code != CURLE_OK) {
        finish(code, errorText);
        return;
    }
    if (!isFollowedRedirect(status) || redirectText.isEmpty()) {
        if (received != reportedProgress_) {
            reportedProgress_ = received;
            events_.push_back({EventKind::Progress, {}, 0});
        }
        finish(kHttpErrorNone, {});
        return;
    }
    const QUrl next(redirectText);
    if (next.scheme().compare(firstAddress_.scheme(), Qt::CaseInsensitive) != 0) {
        finish(kHttpErrorRedirectRefused,
               QStringLiteral("The redirect to \"%1\" was refused: only %2 addresses are followed.")
                   .arg(redirectText, firstAddress_.scheme().toLower()));
        return;
    }
    if (++redirects_ > kHttpMaxRedirects) {
        finish(kHttpErrorTooManyRedirects,
               QStringLiteral("More than %1 redirects: the address was not reached.").arg(kHttpMaxRedirects));
        return;
    }
    location = redirectText;
    events_.push_back({EventKind::Location, redirectText, 0});
    startLeg(next, WireAddress(redirectText, next));
}

size_t HttpClient::Transfer::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    transfer->arrived_ += static_cast<int64_t>(bytes);
    if (transfer->discardBody_)
        return bytes;
    // Returning less than was given makes libcurl end the transfer with a write error.
    if (!transfer->acceptsBody(transfer->received + static_cast<int64_t>(bytes))) {
        transfer->tooLarge_ = true;
        return 0;
    }
    if (QIODevice* stream = transfer->owner_.receiveStream) {
        if (stream->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
            transfer->writeFailed_ = true;
            // A file device tells a full disk from other failures (ENOSPC is its resource error).
            const auto* file = qobject_cast<const QFileDevice*>(stream);
            transfer->diskFull_ = file && file->error() == QFileDevice::ResourceError;
            transfer->writeError_ = stream->errorString();
            return 0;
        }
    } else {
        QByteArray& body = transfer->memoryBody;
        const qsizetype needed = body.size() + static_cast<qsizetype>(bytes);
        // Room for the announced length at once (within reason: the length is
        // the server's word), else doubling: a large page is copied a few
        // times at most, not once per arriving block.
        if (needed > body.capacity()) {
            const qsizetype announced = static_cast<qsizetype>(std::min<int64_t>(transfer->total, kLargestReservation));
            int64_t room = std::max({needed, 2 * body.capacity(), announced});
            // Never room for more than may come.
            if (transfer->owner_.maxBodyBytes >= 0)
                room = std::min(room, transfer->owner_.maxBodyBytes);
            body.reserve(static_cast<qsizetype>(room));
            adviseLargePages(body.data(), body.capacity());
        }
        body.append(data, static_cast<qsizetype>(bytes));
    }
    transfer->received += static_cast<int64_t>(bytes);
    return bytes;
}

size_t HttpClient::Transfer::onHeader(char* data, size_t size, size_t count, void* self)
{
    const size_t bytes = size * count;
    auto* transfer = static_cast<Transfer*>(self);
    transfer->arrived_ += static_cast<int64_t>(bytes);
    // A header without end (lines, cookies or interim responses over and
    // over) is stopped here, before libcurl's own limit, with its cause known.
    transfer->headerBytes_ += static_cast<int64_t>(bytes);
    if (transfer->headerBytes_ > kHttpMaxHeaderBytes) {
        transfer->headerTooLarge_ = true;
        return 0;
    }
    QByteArray line(data, static_cast<qsizetype>(bytes));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // A header that announces too large a body ends the transfer before it starts.
    return transfer->headerLine(QString::fromLatin1(line)) ? bytes : 0;
}

bool HttpClient::Transfer::headerLine(const QString& line)
{
    if (line.startsWith(u"HTTP/")) {
        // A new response (after an interim 1xx one, say): only its own fields count.
        const QStringList parts = line.split(u' ');
        status = parts.size() > 1 ? parts[1].toLong() : 0;
        reason = parts.size() > 2 ? line.section(u' ', 2) : QString();
        contentType.clear();
        legHasLocation_ = false;
        return true;
    }
    if (line.isEmpty()) {
        // The end of a response's header: a redirect's own body is never stored.
        discardBody_ = isFollowedRedirect(status) && legHasLocation_;
        if (status >= 200) {
            headerDone_ = true;
            curl_off_t length = -1;
            Curl().easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            total = length;
            if (!discardBody_ && !acceptsBody(total)) {
                tooLarge_ = true;
                return false;
            }
        }
        return true;
    }
    lastResponse = line;
    const qsizetype colon = line.indexOf(u':');
    const QString name = line.left(colon).trimmed();
    const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
    if (name.compare(u"Content-Type", Qt::CaseInsensitive) == 0)
        contentType = value;
    else if (name.compare(u"Location", Qt::CaseInsensitive) == 0)
        legHasLocation_ = !value.isEmpty();
    events_.push_back({EventKind::Header, line, 0});
    if (name.compare(u"Set-Cookie", Qt::CaseInsensitive) == 0)
        events_.push_back({EventKind::Cookie, value, 0});
    return true;
}

void HttpClient::Transfer::scheduleDelivery()
{
    if (deliveryScheduled_ || delivering_)
        return;
    deliveryScheduled_ = true;
    QTimer::singleShot(0, context_.get(), [this] {
        deliveryScheduled_ = false;
        deliver();
    });
}

// Handlers run here, outside libcurl, one event at a time; after each one the
// transfer may be gone (the client deleted) or its queue replaced (aborted).
void HttpClient::Transfer::deliver()
{
    if (delivering_)
        return;
    delivering_ = true;
    const std::weak_ptr<bool> alive = alive_;
    while (!events_.empty()) {
        const Event event = events_.front();
        events_.pop_front();
        switch (event.kind) {
        case EventKind::Header:
            if (owner_.onHeaderData)
                owner_.onHeaderData(event.text);
            break;
        case EventKind::Location:
            if (owner_.onLocationChange)
                owner_.onLocationChange(event.text);
            break;
        case EventKind::Command:
            if (owner_.onCommand)
                owner_.onCommand(event.text);
            break;
        case EventKind::Cookie:
            if (owner_.onCookie)
                owner_.onCookie(event.text);
            break;
        case EventKind::Progress:
            if (owner_.onProgress)
                owner_.onProgress(received, total);
            break;
        case EventKind::Done:
            busy_ = false;
            events_.clear();
            if (owner_.onRequestDone)
                owner_.onRequestDone(event.code, event.text);
            break;
        }
        if (alive.expired())
            return;
    }
    delivering_ = false;
}

HttpFailure HttpFailureOf(int errorCode)
{
    switch (errorCode) {
    case kHttpErrorNone: return HttpFailure::None;
    case kHttpErrorAborted: return HttpFailure::Cancelled;
    case kHttpErrorRedirectRefused: return HttpFailure::RedirectRefused;
    case kHttpErrorTooManyRedirects: return HttpFailure::TooManyRedirects;
    case kHttpErrorTooLarge: return HttpFailure::TooLarge;
    case kHttpErrorDiskFull: return HttpFailure::DiskFull;
    case kHttpErrorWriteFailed: return HttpFailure::WriteFailed;
    case kHttpErrorHeaderTooLarge: return HttpFailure::HeaderTooLarge;
    case kHttpErrorStalled: return HttpFailure::Stalled;
    case kHttpErrorTooSlow: return HttpFailure::TooSlow;
    case kHttpErrorTimedOut:
    case kHttpErrorBadProxyPort: return HttpFailure::Network;
    default:
        if (isMalformedAnswer(errorCode))
            return HttpFailure::Malformed;
        return isNetworkFailure(errorCode) ? HttpFailure::Network : HttpFailure::Other;
    }
}

HttpClient::HttpClient() : transfer_(std::make_unique<Transfer>(*this)) {}
HttpClient::~HttpClient() = default;

bool HttpClient::getAsync() { return transfer_->start(); }
void HttpClient::abort() { transfer_->abort(); }
bool HttpClient::isBusy() const { return transfer_->busy(); }
int HttpClient::statusCode() const { return static_cast<int>(transfer_->status); }
QString HttpClient::reasonPhrase() const { return transfer_->reason; }
QString HttpClient::contentType() const { return transfer_->contentType; }
QString HttpClient::location() const { return transfer_->location; }
QString HttpClient::lastResponse() const { return transfer_->lastResponse; }
QByteArray HttpClient::body() const { return transfer_->memoryBody; }
int64_t HttpClient::received() const { return transfer_->received; }
int64_t HttpClient::total() const { return transfer_->total; }

} // namespace platform
