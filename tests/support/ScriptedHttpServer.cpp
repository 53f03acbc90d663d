/*
 * Runs a local HTTP/1.1 server for tests that answers each request from a script. Replies queued
 * once for a path come first, then fixed routes, then a scripted fault, and otherwise the request
 * is forwarded to an upstream server on loopback. Each socket's bytes are buffered until the
 * header and its Content-Length body are in; the request is then recorded in requests and
 * answered. A reply can be raw bytes, no answer at all, bytes trickled one per tick, or an aborted
 * connection. faultAfter lets a given number of forwarded requests pass before failing, and
 * clearFault brings the server back.
 */
#include "support/ScriptedHttpServer.h"

#include "tables/TextDecoding.h"

#include <memory>
#include <QHash>
#include <QTcpSocket>
#include <QTimer>

ScriptedHttpServer::Reply ScriptedHttpServer::ok(const QByteArray &body)
{
    // Content-Length and Connection: close make a client read exactly the body and then see the
    // socket close.
    return Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                 false, 0};
}

ScriptedHttpServer::Reply ScriptedHttpServer::status(int code, const QByteArray &extraHeaders)
{
    // Each extra header must end in CRLF, since the headers are joined straight before
    // Content-Length.
    return Reply{"HTTP/1.1 " + QByteArray::number(code) + " Scripted\r\n" + extraHeaders
                     + "Content-Length: 0\r\nConnection: close\r\n\r\n",
                 false, 0};
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::onConnection);
}

bool ScriptedHttpServer::listen()
{
    // On a later call m_listenPort holds the port taken the first time, so reopening after a close
    // keeps the port that clients know.
    if (!m_server.listen(QHostAddress::LocalHost, m_listenPort))
        return false;
    m_listenPort = m_server.serverPort();
    return true;
}

QByteArray ScriptedHttpServer::toWindows1252(const QString &text)
{
    // Each byte from 255 down to 0 is decoded and mapped back; going downward means that, where
    // two bytes decode to the same character, the lower byte is inserted last and wins.
    static const QHash<QChar, char> bytes = [] {
        QHash<QChar, char> map;
        for (int b = 255; b >= 0; --b)
            map.insert(DecodeWindows1252(QByteArray(1, char(b))).at(0), char(b));
        return map;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(bytes.value(c, '?'));
    return out;
}

void ScriptedHttpServer::faultAfter(int pass, const Reply &fault)
{
    m_fault = fault;
    m_pass = pass;
    // A down fault with pass 0 stops listening at once, so the next connection is refused.
    if (fault.down && pass == 0)
        m_server.close();
}

void ScriptedHttpServer::clearFault()
{
    m_fault.reset();
    // Reopens on the same port as before (see listen).
    if (!m_server.isListening())
        listen();
}

namespace {

// The body of an HTTP/1.1 message in chunks, joined.
QByteArray dechunked(const QByteArray &chunked)
{
    QByteArray body;
    qsizetype at = 0;
    while (at < chunked.size()) {
        const qsizetype lineEnd = chunked.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        bool ok = false;
        // The size line is hex, and extensions after ';' are dropped, so "1a;x=y" gives 26.
        const qsizetype size = chunked.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
        // A zero-size chunk ends the body; a size that does not parse also stops, keeping what was
        // joined so far, and trailers are ignored.
        if (!ok || size == 0)
            break;
        body += chunked.mid(lineEnd + 2, size);
        // Skips the data and its CRLF: line "5\r\n" at 0 has lineEnd 1, data at 3 to 7, and the
        // next chunk at 1+2+5+2 = 10.
        at = lineEnd + 2 + size + 2;
    }
    return body;
}

} // namespace

QByteArray ScriptedHttpServer::forward(const Request &request, Forwarded how)
{
    QTcpSocket upstream;
    upstream.connectToHost(QHostAddress::LocalHost, m_upstream);
    // The upstream gets 10 seconds to accept; otherwise the client gets a 502.
    if (!upstream.waitForConnected(10000))
        return status(502).raw;
    // These headers are written anew below, so the client's own are dropped. The names are
    // lowercase to match how onReadable stores them.
    static const QList<QByteArray> dropped = {"host", "connection", "keep-alive", "accept-encoding", "content-length"};
    QByteArray out = request.method + ' ' + request.target + " HTTP/1.1\r\nHost: 127.0.0.1:"
                     + QByteArray::number(m_upstream) + "\r\n";
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        if (!dropped.contains(it.key()))
            out += it.key() + ": " + it.value() + "\r\n";
    out += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\nConnection: close\r\n\r\n"
           + request.body;
    upstream.write(out);
    QByteArray answer;
    // Reads until the upstream closes, which Connection: close asks it to do, or until 60 seconds
    // pass with no data. The last readAll takes what came after the final wait.
    while (upstream.waitForReadyRead(60000))
        answer += upstream.readAll();
    answer += upstream.readAll();

    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return status(502).raw;
    // Lines are split on LF and trimmed, so both CRLF and bare LF heads parse.
    const QList<QByteArray> lines = answer.left(headEnd).split('\n');
    QByteArray body = answer.mid(headEnd + 4);
    QByteArray head = lines.value(0).trimmed() + "\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        // The upstream's length cuts the body and chunked bodies are joined; both headers are
        // dropped because a fresh Content-Length is written below.
        if (name == "content-length")
            body = body.left(value.toLongLong());
        else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            body = dechunked(body);
        else if (name == "content-type" && how == Forwarded::Windows1252)
            head += "Content-Type: text/plain; charset=windows-1252\r\n";
        else if (name != "connection" && name != "transfer-encoding" && name != "keep-alive")
            head += line + "\r\n";
    }
    // The addresses the server hands out (in the configuration) lead here.
    body.replace("127.0.0.1:" + QByteArray::number(m_upstream), "127.0.0.1:" + QByteArray::number(port()));
    // Converted after the port swap and before the length is written, so Content-Length matches
    // the bytes that are sent.
    if (how == Forwarded::Windows1252)
        body = toWindows1252(QString::fromUtf8(body));
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    // Cut after the header is built: a 100-byte body is announced as 100 but only 50 bytes are
    // sent before the close.
    if (how == Forwarded::CutShort)
        body.truncate(body.size() / 2);
    return head + body;
}

QString ScriptedHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void ScriptedHttpServer::onConnection()
{
    // Takes every pending connection in one signal.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parented to the server, so sockets still open are deleted with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Drops any partial request the socket left.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedHttpServer::onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // 0x16 is the TLS handshake record type, so this catches a client speaking TLS to a plain
    // port.
    if (buffer.startsWith('\x16')) {
        // A TLS handshake sent to this plain HTTP server: refused at once,
        // as a real server does.
        ++tlsAttempts;
        buffer.clear();
        socket->write(status(400).raw);
        socket->disconnectFromHost();
        return;
    }
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A request with no Content-Length has no body. With headEnd 100 and length 20, the request
    // waits until 124 bytes are buffered.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    // Bytes past the body are dropped with the buffer.
    buffer.clear();
    requests.append(request);

    // operator[] creates an empty list for a path that was never queued.
    QList<Reply> &queued = m_once[request.path()];
    Reply reply;
    if (!queued.isEmpty()) {
        reply = queued.takeFirst();
    } else if (m_routes.contains(request.path()) || !m_upstream) {
        reply = m_routes.value(request.path(), status(404));
    } else if (m_fault && m_pass <= 0) {
        reply = *m_fault;
    } else {
        reply = forwarded(Forwarded::AsIs);
        --m_pass;
    }
    send(socket, reply, request);
    // A server that goes down after the requests it let pass.
    if (m_fault && m_fault->down && m_pass == 0)
        m_server.close();
}

void ScriptedHttpServer::send(QTcpSocket *socket, const Reply &reply, const Request &request)
{
    if (reply.down) { // a connection accepted just before: closed without a word
        socket->abort();
        return;
    }
    // Forwarding blocks here, and with it this thread's event loop, until the upstream has
    // answered.
    if (reply.forwarded != Forwarded::No) {
        socket->write(forward(request, reply.forwarded));
        socket->disconnectFromHost();
        return;
    }
    // A held reply leaves the socket open with no answer until the client gives up.
    if (reply.hold)
        return;
    // One byte goes out per tick, and the timer is a child of the socket so it ends with it. The
    // counter sits in a shared_ptr because the lambda's captures are const. 100 bytes at 10 ms
    // take about one second, and the tick after the last byte disconnects.
    if (reply.trickleMs > 0) {
        auto *timer = new QTimer(socket);
        timer->setInterval(reply.trickleMs);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes = reply.raw] {
            if (*sent >= bytes.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(bytes.mid((*sent)++, 1));
        });
        timer->start();
        return;
    }
    socket->write(reply.raw);
    socket->disconnectFromHost();
}
