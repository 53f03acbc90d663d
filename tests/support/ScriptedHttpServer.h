#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A loopback HTTP/1.1 server inside the test process that answers each
// path with a scripted reply, raw bytes included, so that a test can serve
// faults a real server would not: redirects, error statuses, garbage,
// truncated bodies, invalid UTF-8, or no answer at all; it speaks no TLS
// and refuses a TLS handshake at once. It runs on the
// test's own thread: the client's blocking wait keeps it going.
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

    struct Reply
    {
        QByteArray raw;      // written as it stands, then the connection closes
        bool hold = false;   // never answer (the client runs into its time-out)
        int trickleMs = 0;   // > 0: one byte of `raw` every trickleMs
    };

    static Reply ok(const QByteArray &body);
    static Reply status(int code, const QByteArray &extraHeaders = {});
    static Reply raw(const QByteArray &bytes) { return Reply{bytes, false, 0}; }
    static Reply never() { return Reply{{}, true, 0}; }
    static Reply trickle(const QByteArray &bytes, int intervalMs) { return Reply{bytes, false, intervalMs}; }

    explicit ScriptedHttpServer(QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString hostAndPort() const;

    // The reply for every request whose path equals `path`; other paths get 404.
    void on(const QByteArray &path, const Reply &reply) { m_routes.insert(path, reply); }
    // A reply for the next request to `path` only, before the one of on().
    void once(const QByteArray &path, const Reply &reply) { m_once[path].append(reply); }
    void clearOnce() { m_once.clear(); }

    QList<Request> requests;
    // TLS handshakes that reached this plain HTTP server (answered with 400
    // and not counted as requests).
    int tlsAttempts = 0;

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QHash<QByteArray, QList<Reply>> m_once;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
