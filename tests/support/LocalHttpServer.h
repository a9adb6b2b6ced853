#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 and a free port, run by the test's
// own event loop. Each route answers with a status, headers and a body, after a
// delay if asked, and may close the connection half-way through the body. Every
// request's line and header lines are recorded so tests check what was sent.
// As a proxy it is the same server: the route is looked up by the request
// target as sent, which for a proxy is the absolute address. A route may ask
// for Basic credentials.
//
// Hostile answers too: bytes sent exactly as given (a garbage status line, a
// header announcing more than ever comes) after which the server falls silent,
// and a body with no end in sight, plain or chunked. That body does end after
// streamBytes, and then the connection stays open without a word: far more
// than any limit under test, yet a client without a limit cannot eat the
// machine while the test waits for it in vain. The same goes for a piece sent
// over and over after the raw bytes (header lines without end, say), at once
// or one piece every so often, as a server that trickles does. And a reset in
// place of an answer.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <sys/socket.h>

struct LocalHttpRoute {
    // Brace lists name the common fields in this order; the hostile ones are set by name.
    LocalHttpRoute(int status_ = 200, QByteArray reason_ = "OK", QList<std::pair<QByteArray, QByteArray>> headers_ = {},
                   QByteArray body_ = {}, int delayMs_ = 0, bool closeMidBody_ = false)
        : status(status_), reason(std::move(reason_)), headers(std::move(headers_)), body(std::move(body_)),
          delayMs(delayMs_), closeMidBody(closeMidBody_)
    {
    }

    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;          // before the response starts
    bool closeMidBody = false; // announce the whole length, send half, close
    QByteArray raw;            // sent as it stands instead of a response; then silence
    int64_t streamBytes = 0;   // an endless-looking body of this many bytes, no length announced; then silence
    bool chunked = false;      // that body in chunks
    QByteArray piece;          // after raw: this over and over, streamBytes (else 64 MB) of it; then silence
    int trickleMs = 0;         // one piece every trickleMs instead of as fast as it is taken
    bool reset = false;        // no answer: the connection is reset once the request is read
};

// The bytes of raw, then piece over and over: at once, or one every trickleMs.
inline LocalHttpRoute RepeatingRoute(QByteArray raw, QByteArray piece, int trickleMs = 0, int64_t bytes = 0)
{
    LocalHttpRoute route;
    route.raw = std::move(raw);
    route.piece = std::move(piece);
    route.trickleMs = trickleMs;
    route.streamBytes = bytes;
    return route;
}

// A body with no end in sight (64 MB, then silence), plain or chunked.
inline LocalHttpRoute EndlessRoute(bool chunked)
{
    LocalHttpRoute route;
    route.streamBytes = int64_t(64) << 20;
    route.chunked = chunked;
    return route;
}

// A 200 that announces length bytes, sends the first ones and falls silent.
inline LocalHttpRoute StallingRoute(int64_t length, const QByteArray& first)
{
    LocalHttpRoute route;
    route.raw = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n" + first;
    return route;
}

struct LocalHttpRequest {
    QByteArray line;           // "GET /path HTTP/1.1"
    QList<QByteArray> headers; // "Name: value", as sent
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& h : headers) {
            const qsizetype colon = h.indexOf(':');
            if (h.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return h.mid(colon + 1).trimmed();
        }
        return {};
    }
    bool hasHeader(const QByteArray& name) const
    {
        for (const QByteArray& h : headers)
            if (h.left(h.indexOf(':')).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

class LocalHttpServer {
public:
    LocalHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                watch(socket);
        });
    }

    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    void route(const QByteArray& target, LocalHttpRoute answer) { routes_[target] = std::move(answer); }
    void redirect(const QByteArray& target, int status, const QByteArray& location)
    {
        LocalHttpRoute r;
        r.status = status;
        r.reason = status == 301 ? "Moved Permanently" : "Found";
        r.headers = {{"Location", location}};
        r.body = "<p>moved</p>";
        route(target, r);
    }
    // A request of the target without exactly this Authorization header gets a Basic challenge (401).
    void requireAuthorization(const QByteArray& target, const QByteArray& authorization)
    {
        authorizations_[target] = authorization;
    }
    const std::vector<LocalHttpRequest>& requests() const { return requests_; }

private:
    void watch(QTcpSocket* socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            qsizetype end;
            while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                buffer->remove(0, end + 4);
                LocalHttpRequest request;
                request.line = lines.value(0).trimmed();
                for (qsizetype i = 1; i < lines.size(); ++i)
                    request.headers.append(lines[i].trimmed());
                requests_.push_back(request);
                answer(socket, request);
            }
        });
    }

    void answer(QTcpSocket* socket, const LocalHttpRequest& request)
    {
        const QByteArray target = request.line.split(' ').value(1);
        const auto found = routes_.constFind(target);
        LocalHttpRoute r = found != routes_.cend() ? *found : LocalHttpRoute{404, "Not Found", {}, "none", 0, false};
        if (authorizations_.contains(target) && request.header("Authorization") != authorizations_.value(target))
            r = LocalHttpRoute{401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"test\""}}, "denied", 0, false};
        QPointer<QTcpSocket> guarded(socket);
        auto send = [guarded, r] {
            if (!guarded)
                return;
            if (r.reset) {
                // A zero linger time makes the close a reset.
                const linger abrupt{1, 0};
                setsockopt(int(guarded->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
                guarded->abort();
                return;
            }
            if (!r.raw.isEmpty() || !r.piece.isEmpty()) {
                guarded->write(r.raw);
                if (!r.piece.isEmpty())
                    repeat(guarded, r);
                return;
            }
            if (r.streamBytes > 0) {
                stream(guarded, r);
                return;
            }
            guarded->write(head(r, "Content-Length: " + QByteArray::number(r.body.size())));
            if (r.closeMidBody) {
                guarded->write(r.body.left(r.body.size() / 2));
                guarded->disconnectFromHost();
            } else {
                guarded->write(r.body);
            }
        };
        if (r.delayMs > 0)
            QTimer::singleShot(r.delayMs, socket, send);
        else
            send();
    }

    // The status line and the route's headers, then the one that tells how the body ends.
    static QByteArray head(const LocalHttpRoute& r, const QByteArray& bodyEnd)
    {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
        for (const auto& [name, value] : r.headers)
            text += name + ": " + value + "\r\n";
        return text + bodyEnd + "\r\n\r\n";
    }

    static void stream(QTcpSocket* socket, const LocalHttpRoute& r)
    {
        socket->write(head(r, r.chunked ? "Transfer-Encoding: chunked" : "Connection: close"));
        auto left = std::make_shared<int64_t>(r.streamBytes);
        const bool chunked = r.chunked;
        // Kept a little ahead of the reader, never a whole body in memory.
        auto pump = [socket, left, chunked] {
            constexpr int64_t kPiece = 64 * 1024;
            while (*left > 0 && socket->bytesToWrite() < 4 * kPiece) {
                const QByteArray piece(qsizetype(std::min(*left, kPiece)), 'x');
                socket->write(chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
                *left -= piece.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    }

    static void repeat(QTcpSocket* socket, const LocalHttpRoute& r)
    {
        auto left = std::make_shared<int64_t>(r.streamBytes > 0 ? r.streamBytes : int64_t(64) << 20);
        if (r.trickleMs > 0) {
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, left, piece = r.piece] {
                if (*left <= 0)
                    return timer->stop();
                socket->write(piece.left(qsizetype(std::min<int64_t>(*left, piece.size()))));
                *left -= piece.size();
            });
            timer->start(r.trickleMs);
            return;
        }
        QByteArray block;
        while (block.size() < 64 * 1024)
            block += r.piece;
        auto pump = [socket, left, block] {
            while (*left > 0 && socket->bytesToWrite() < 4 * block.size()) {
                socket->write(block.left(qsizetype(std::min<int64_t>(*left, block.size()))));
                *left -= block.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    }

    QTcpServer server_;
    QMap<QByteArray, LocalHttpRoute> routes_;
    QMap<QByteArray, QByteArray> authorizations_;
    std::vector<LocalHttpRequest> requests_;
};
