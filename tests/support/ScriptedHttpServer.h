#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

// A loopback HTTP/1.1 server inside the test process that answers each
// path with a scripted reply, raw bytes included, so that a test can serve
// faults a real server would not: redirects, error statuses, garbage,
// truncated bodies, invalid UTF-8, or no answer at all; it speaks no TLS
// and refuses a TLS handshake at once. It runs on the
// test's own thread: the client's blocking wait keeps it going.
//
// In front of a real server (forwardTo) it passes every request without a
// script on and brings the answer back, and a fault armed with faultAfter()
// hits every request after the next few until it is cleared: the faults of
// a real network at any step of a chain against a real server.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    };

    // What a forwarded answer goes through before it is sent back.
    enum class Forwarded {
        No,          // not forwarded: `raw` is the answer
        AsIs,
        CutShort,    // the status line, the headers and half of the body, then the connection closes
        Windows1252, // the body in the Windows code page, as an older server sends it
    };

    struct Reply
    {
        QByteArray raw;      // written as it stands, then the connection closes
        bool hold = false;   // never answer (the client runs into its time-out)
        int trickleMs = 0;   // > 0: one byte of `raw` every trickleMs
        Forwarded forwarded = Forwarded::No;
        bool down = false;   // stop listening: the next connections are refused
    };

    static Reply ok(const QByteArray &body);
    static Reply status(int code, const QByteArray &extraHeaders = {});
    static Reply raw(const QByteArray &bytes) { return Reply{bytes, false, 0}; }
    static Reply never() { return Reply{{}, true, 0}; }
    static Reply trickle(const QByteArray &bytes, int intervalMs) { return Reply{bytes, false, intervalMs}; }
    static Reply forwarded(Forwarded how) { return Reply{{}, false, 0, how}; }
    static Reply serverDown() { return Reply{{}, false, 0, Forwarded::No, true}; }

    // The text in the Windows code page; a character it does not have becomes "?".
    static QByteArray toWindows1252(const QString &text);

    explicit ScriptedHttpServer(QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString hostAndPort() const;

    // The reply for every request whose path equals `path`; other paths get 404.
    void on(const QByteArray &path, const Reply &reply) { m_routes.insert(path, reply); }
    // A reply for the next request to `path` only, before the one of on().
    void once(const QByteArray &path, const Reply &reply) { m_once[path].append(reply); }
    void clearOnce() { m_once.clear(); }

    // Every request to a path without a script goes to the server at
    // 127.0.0.1:`port` (plain HTTP, uncompressed); its address in an answer
    // becomes this server's, so that the addresses it hands out lead here.
    void forwardTo(quint16 port) { m_upstream = port; }
    // The next `pass` requests are forwarded, every one after them gets
    // `fault` until clearFault(). A fault `down` stops listening once the
    // requests passed (at once when `pass` is 0).
    void faultAfter(int pass, const Reply &fault);
    void clearFault();

    QList<Request> requests;
    // TLS handshakes that reached this plain HTTP server (answered with 400
    // and not counted as requests).
    int tlsAttempts = 0;

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    QByteArray forward(const Request &request, Forwarded how);
    void send(QTcpSocket *socket, const Reply &reply, const Request &request);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QHash<QByteArray, QList<Reply>> m_once;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    quint16 m_upstream = 0;
    quint16 m_listenPort = 0;
    std::optional<Reply> m_fault;
    int m_pass = 0;
};
