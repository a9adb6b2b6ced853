#pragma once
// One HTTP GET at a time, asynchronous on the GUI thread: libcurl's multi
// interface driven by socket notifiers and a single-shot timer of the Qt event
// loop, so the window keeps painting while a page arrives. A client owns its own
// multi handle and every leg of a transfer gets a fresh easy handle, so no
// connection, cookie or credential outlives the client.
//
// Events are plain callbacks, and none runs inside libcurl: they are queued while
// libcurl works and delivered after it returns, so a handler may abort the
// transfer or schedule the client's deletion (deleteLater-style) without harm.
// A transfer reports its end exactly once, whatever ended it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

namespace platform {

// The HTTP proxy every request goes through; an empty host means a direct
// connection, whatever the environment's proxy variables say.
struct HttpProxy {
    QString host;
    QString port;     // as text, as the settings keep it; empty means 80
    QString username; // empty: no proxy authentication
    QString password;
};

// The error codes of the end event besides libcurl's own (which are below 100).
// 0 means the transfer itself went through; its status code says the rest.
inline constexpr int kHttpErrorNone = 0;
inline constexpr int kHttpErrorAborted = 1001;          // abort() was called
inline constexpr int kHttpErrorRedirectRefused = 1002;  // a redirect to another scheme
inline constexpr int kHttpErrorTooManyRedirects = 1003; // more than kHttpMaxRedirects hops
inline constexpr int kHttpErrorBadProxyPort = 1004;     // the proxy port is not a port number
inline constexpr int kHttpErrorStart = 1005;            // libcurl could not set the transfer up
inline constexpr int kHttpErrorTooLarge = 1006;         // the body is, or is announced as, above maxBodyBytes
inline constexpr int kHttpErrorDiskFull = 1007;         // the receive stream's device has no room left
inline constexpr int kHttpErrorWriteFailed = 1008;      // the receive stream refused the data otherwise
inline constexpr int kHttpErrorTimedOut = 1009;         // the transfer outlasted timeLimitMs
inline constexpr int kHttpErrorHeaderTooLarge = 1010;   // header lines beyond kHttpMaxHeaderBytes, or one too long
inline constexpr int kHttpErrorStalled = 1011;          // nothing came for stallLimitMs
inline constexpr int kHttpErrorTooSlow = 1012;          // next to nothing came for stallLimitMs

inline constexpr int kHttpMaxRedirects = 10;
// The most header bytes one response (its interim ones included) may bring.
// Real headers take a few KB. It stays below libcurl's own limit of 300 KB by
// more than libcurl's longest line (CURL_MAX_HTTP_HEADER, 100 KB), so that it
// is always this limit that stops a flood and the cause can be named.
inline constexpr int64_t kHttpMaxHeaderBytes = 128 * 1024;
// A transfer that brings less than this many bytes a second, averaged over
// the last stallLimitMs, is stopped. Byte-a-second servers stay below it; no
// link that still carries data does: even 110 baud is ten characters a second,
// and a real link delivers whole packets of hundreds of bytes.
inline constexpr int kHttpLowSpeedBytesPerSecond = 10;

// What an end event's error code means to the person who asked for the
// transfer: only Network is a failure of the network (or of the server's
// connection or the proxy); the others have a cause of their own to name.
enum class HttpFailure {
    None,
    Cancelled,
    RedirectRefused,
    TooManyRedirects,
    TooLarge,
    DiskFull,
    WriteFailed,
    Malformed,      // the server's answer is no valid HTTP response
    HeaderTooLarge, // the server's header has no end in sight
    Stalled,        // the server sent nothing for stallLimitMs
    TooSlow,        // the server sent next to nothing for stallLimitMs
    Network,        // no name, no connection, a reset, cut or timed-out connection, a failing proxy
    Other,          // anything else (libcurl's own failures): not the network's
};
HttpFailure HttpFailureOf(int errorCode);

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The request, read when getAsync starts it.
    QString url;
    QString agent;          // empty: no User-Agent header
    QString acceptLanguage; // empty: no Accept-Language header
    QString username;       // with password: Basic credentials for the first host only
    QString password;
    HttpProxy proxy;
    // Where the body goes (not owned; must outlive the transfer). Without one it
    // is kept in memory (body()).
    QIODevice* receiveStream = nullptr;
    // The most body bytes the final leg may bring (negative: no limit). A
    // longer body, or an announced length above it, ends the transfer with
    // kHttpErrorTooLarge, so that a reply that never ends cannot fill the
    // memory or the disk.
    int64_t maxBodyBytes = -1;
    // The whole transfer, redirects included, ends with kHttpErrorTimedOut
    // after this long (0: no limit).
    int timeLimitMs = 0;
    // Once its request has gone out, a leg ends with kHttpErrorStalled when
    // nothing at all came for this long, and with kHttpErrorTooSlow when less
    // than kHttpLowSpeedBytesPerSecond came over the last this long (0: never).
    int stallLimitMs = 0;

    // The events. requestDone gets an error code (kHttpError*, or libcurl's) and
    // a readable text for it (empty with kHttpErrorNone).
    std::function<void(const QString& line)> onHeaderData;
    std::function<void(const QString& newUrl)> onLocationChange;
    std::function<void(const QString& text)> onCommand;
    std::function<void(const QString& cookie)> onCookie;
    std::function<void(int64_t received, int64_t total)> onProgress; // total -1: unknown
    std::function<void(int errorCode, const QString& errorText)> onRequestDone;

    // Starts the GET of url. False, and nothing started, while a transfer is
    // running (its end not yet reported). Every later failure comes through
    // onRequestDone.
    bool getAsync();
    // Stops a running transfer; its end (kHttpErrorAborted) is reported from the
    // event loop, never from inside abort().
    void abort();
    bool isBusy() const;

    // The last response of the transfer (of its final leg after redirects).
    int statusCode() const;
    QString reasonPhrase() const;
    QString contentType() const;  // the Content-Type header, whole
    QString location() const;     // the address of the last redirect, resolved
    QString lastResponse() const; // the header line last received
    QByteArray body() const;      // without a receiveStream
    int64_t received() const;     // body bytes of the final leg so far
    int64_t total() const;        // its announced length, -1 when not known

private:
    class Transfer;
    std::unique_ptr<Transfer> transfer_;
};

} // namespace platform
