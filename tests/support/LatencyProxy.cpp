/*
 * Acts as a loopback HTTP CONNECT proxy for tests that holds back every chunk of bytes in each
 * direction for a fixed one-way time, and counts connections, opened tunnels and TLS ClientHello
 * messages. start binds a free port and runs run on its own thread; stop wakes that thread through
 * a pipe and joins it. Each round of the loop moves due chunks from a Pipe's queue to its out
 * buffer, writes them, passes half-closes on, and then polls until a socket is ready or the next
 * chunk falls due. Until a tunnel opens, the client's bytes form the request that the proxy
 * answers itself.
 */
#include "support/LatencyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <list>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A request that grows past this size without its blank line is answered with 431.
constexpr std::size_t MaxRequestHeader = 8192;

// Bytes on their way in one direction: `queue` holds what was read and is
// not due yet, `out` what is due and not yet written.
struct Pipe
{
    // Each read is stamped with the time it falls due, the read time plus the one-way delay; a
    // close travels as a chunk with end set, so it cannot overtake the bytes sent before it.
    struct Chunk
    {
        Clock::time_point due;
        std::string bytes;
        bool end = false; // the sender closed its side
    };
    std::deque<Chunk> queue;
    std::string out;
    bool endDue = false;  // pass the close on once `out` is written
    bool endSent = false;
};

// Counts TLS ClientHello records in a byte stream: records are a type byte,
// two version bytes and a two-byte length; a handshake record (22) whose
// body begins with message type 1 is a ClientHello.
struct TlsScanner
{
    // The header bytes are collected across calls, because a record header can be split between
    // two reads.
    unsigned char header[5] = {};
    int headerHave = 0;
    // These are the body bytes of the current record still to skip, possibly across several calls.
    std::size_t bodyLeft = 0;
    // When set, the next body byte is the handshake message type.
    bool atBodyStart = false;
    bool handshake = false;

    int feed(const std::string &bytes)
    {
        int hellos = 0;
        std::size_t i = 0;
        while (i < bytes.size()) {
            // With no body left, the next byte belongs to a record header.
            if (bodyLeft == 0) {
                header[headerHave++] = static_cast<unsigned char>(bytes[i++]);
                if (headerHave == 5) {
                    headerHave = 0;
                    handshake = header[0] == 22;
                    // The length is big-endian in bytes 3 and 4: 0x01 0x00 gives 256. For example,
                    // 16 03 01 00 05 followed by 01 is a handshake record of 5 bytes whose body
                    // starts with type 1, counted as one hello.
                    bodyLeft = (std::size_t(header[3]) << 8) | header[4];
                    atBodyStart = true;
                }
                continue;
            }
            if (atBodyStart && handshake && static_cast<unsigned char>(bytes[i]) == 1)
                ++hellos;
            atBodyStart = false;
            // The rest of the body, or as much of it as this call has, is skipped in one step.
            const std::size_t take = std::min(bodyLeft, bytes.size() - i);
            bodyLeft -= take;
            i += take;
        }
        return hellos;
    }
};

struct Connection
{
    // server stays -1 until a CONNECT has been answered with a tunnel.
    int client = -1;
    int server = -1;
    bool tunnel = false;     // CONNECT answered with 200
    bool refused = false;    // answered with an error: close once it is written
    bool clientEnded = false;
    bool serverEnded = false;
    std::string request;     // the CONNECT request as far as it has arrived
    Pipe up;                 // client to server (to the proxy itself before the tunnel)
    Pipe down;               // server (or the proxy's answer) to client
    // Only the client-to-server bytes of the tunnel are scanned.
    TlsScanner tls;
};

void setNoDelayNonBlocking(int fd)
{
    const int one = 1;
    // TCP_NODELAY keeps small writes from being held back beyond the set delay, and non-blocking
    // mode keeps a recv or send from stalling the one loop thread.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Each resolved address is tried in turn. The connect runs while the socket still blocks, so the
// proxy thread waits for it. The result is -1 when resolution fails or no address connects.
int connectTo(const std::string &host, const std::string &port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd >= 0)
        setNoDelayNonBlocking(fd);
    return fd;
}

// Writes as much of `out` as the socket takes; false when the peer is gone.
bool writeSome(int fd, std::string &out)
{
    while (!out.empty()) {
        // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE for the test
        // process.
        const ssize_t n = send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            out.erase(0, std::size_t(n));
            continue;
        }
        // With the socket full, the rest stays in out; the poll then waits for POLLOUT.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return or any other error means the peer is gone.
        return false;
    }
    return true;
}

} // namespace

LatencyProxy::LatencyProxy(std::chrono::microseconds oneWay) : m_oneWay(oneWay) {}

LatencyProxy::~LatencyProxy()
{
    stop();
}

quint16 LatencyProxy::start()
{
    // Calling start again first stops the running thread and closes the old sockets.
    stop();
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return 0;
    const int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // On any failure the return value 0 stands for "no port".
    if (bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(m_listen, 64) != 0
        || getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        close(m_listen);
        m_listen = -1;
        return 0;
    }
    // A non-blocking listener lets the accept loop end when no connection is waiting.
    fcntl(m_listen, F_SETFL, fcntl(m_listen, F_GETFL) | O_NONBLOCK);
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return ntohs(addr.sin_port);
}

void LatencyProxy::stop()
{
    if (m_thread.joinable()) {
        m_stopping = true;
        const char byte = 0;
        // The byte makes the wake pipe readable, which ends a ppoll that may have been waiting
        // without a timeout.
        [[maybe_unused]] const ssize_t n = write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    // The descriptors are closed only after the join, so the thread never sees a closed one; -1
    // lets a second stop and the destructor skip them.
    for (int *fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

LatencyProxy::Counts LatencyProxy::counts() const
{
    // The three counters are loaded one after another, so while traffic flows they need not come
    // from the same moment.
    return {m_connections.load(), m_tunnels.load(), m_handshakes.load()};
}

void LatencyProxy::resetCounts()
{
    m_connections = 0;
    m_tunnels = 0;
    m_handshakes = 0;
}

void LatencyProxy::run()
{
    // A list keeps each Connection at a fixed address while owners points into it and accept
    // appends to it.
    std::list<Connection> connections;
    // The proxy's own answers are delayed like forwarded bytes.
    const auto later = [this] { return Clock::now() + m_oneWay; };

    // The CONNECT request has arrived at the far end: open the tunnel or refuse.
    const auto answerRequest = [&](Connection &c) {
        // The request is complete only once its blank line has arrived.
        const std::size_t end = c.request.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (c.request.size() > MaxRequestHeader) {
                c.down.queue.push_back({later(), "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n\r\n"});
                c.refused = true;
            }
            return;
        }
        const std::string line = c.request.substr(0, c.request.find("\r\n"));
        // rest holds bytes the client sent right after the request, such as an early ClientHello;
        // they are forwarded once the tunnel is open.
        std::string rest = c.request.substr(end + 4);
        c.request.clear();
        const std::size_t sp1 = line.find(' ');
        const std::size_t sp2 = line.find(' ', sp1 + 1);
        const std::string method = line.substr(0, sp1);
        // The target lies between the first two spaces: "CONNECT host:443 HTTP/1.1" gives
        // "host:443".
        const std::string target = sp1 == std::string::npos ? std::string() : line.substr(sp1 + 1, sp2 - sp1 - 1);
        // The last colon splits off the port, so a bracketed IPv6 host keeps its own colons; the
        // brackets are removed below.
        const std::size_t colon = target.rfind(':');
        if (method != "CONNECT" || colon == std::string::npos) {
            c.down.queue.push_back({later(), "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
            c.refused = true;
            return;
        }
        std::string host = target.substr(0, colon);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        // The server is contacted only when the request has reached the far end, one delay after
        // it was sent.
        c.server = connectTo(host, target.substr(colon + 1));
        if (c.server < 0) {
            c.down.queue.push_back({later(), "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
            c.refused = true;
            return;
        }
        c.tunnel = true;
        ++m_tunnels;
        // The client gets the 200 one delay after the request arrived, so opening a tunnel costs
        // two one-way delays.
        c.down.queue.push_back({later(), "HTTP/1.1 200 Connection established\r\n\r\n"});
        if (!rest.empty()) {
            // The early bytes go straight to out: they already waited as part of the request
            // chunk.
            m_handshakes += c.tls.feed(rest);
            c.up.out += rest;
        }
    };

    std::vector<pollfd> fds;
    std::vector<std::pair<Connection *, bool>> owners; // per pollfd: connection, is client side
    // Each round takes at most 64 KiB from each ready socket.
    std::vector<char> buffer(64 * 1024);

    while (!m_stopping) {
        const Clock::time_point now = Clock::now();

        // Bytes whose time has come move on.
        for (Connection &c : connections) {
            // Chunks are queued in arrival order with due times that never decrease, so the front
            // is always the earliest.
            while (!c.up.queue.empty() && c.up.queue.front().due <= now) {
                Pipe::Chunk chunk = std::move(c.up.queue.front());
                c.up.queue.pop_front();
                if (chunk.end) {
                    c.up.endDue = true;
                } else if (c.tunnel) {
                    m_handshakes += c.tls.feed(chunk.bytes);
                    c.up.out += chunk.bytes;
                } else if (!c.refused) {
                    c.request += chunk.bytes;
                    answerRequest(c);
                }
            }
            while (!c.down.queue.empty() && c.down.queue.front().due <= now) {
                Pipe::Chunk chunk = std::move(c.down.queue.front());
                c.down.queue.pop_front();
                if (chunk.end)
                    c.down.endDue = true;
                else
                    c.down.out += chunk.bytes;
            }
        }

        // Write what is due; pass closes on; drop finished connections.
        for (auto it = connections.begin(); it != connections.end();) {
            Connection &c = *it;
            // Server writes happen only once a tunnel has opened a server socket.
            bool alive = writeSome(c.client, c.down.out);
            if (alive && c.server >= 0)
                alive = writeSome(c.server, c.up.out);
            // The close is passed on only after the last byte, as a half-close, so the other
            // direction can still carry data.
            if (c.down.endDue && c.down.out.empty() && !c.down.endSent) {
                shutdown(c.client, SHUT_WR);
                c.down.endSent = true;
            }
            if (c.up.endDue && c.up.out.empty() && !c.up.endSent) {
                // A client close that comes before any server exists is only marked as sent.
                if (c.server >= 0)
                    shutdown(c.server, SHUT_WR);
                c.up.endSent = true;
            }
            // A refused connection closes as soon as its error answer is written.
            const bool refusedDone = c.refused && c.down.queue.empty() && c.down.out.empty();
            const bool clientGoneEarly = !c.tunnel && c.clientEnded && c.up.queue.empty();
            // Otherwise a connection closes when both sides have ended and every queue and buffer
            // is empty.
            const bool bothDone = c.clientEnded && (c.server < 0 || c.serverEnded) && c.up.queue.empty()
                                  && c.down.queue.empty() && c.up.out.empty() && c.down.out.empty();
            if (!alive || refusedDone || clientGoneEarly || bothDone) {
                close(c.client);
                if (c.server >= 0)
                    close(c.server);
                it = connections.erase(it);
                continue;
            }
            ++it;
        }

        // Wait for sockets, or until the next chunk is due.
        fds.clear();
        owners.clear();
        // Indices 0 and 1 are the wake pipe and the listener; their empty owners keep owners
        // aligned with fds, and reading starts at index 2.
        fds.push_back({m_wake[0], POLLIN, 0});
        owners.push_back({nullptr, false});
        fds.push_back({m_listen, POLLIN, 0});
        owners.push_back({nullptr, false});
        Clock::time_point next = Clock::time_point::max();
        for (Connection &c : connections) {
            // An ended side is no longer polled for input, and POLLOUT is asked only while bytes
            // wait, or ppoll would return at once.
            short clientEvents = c.clientEnded ? 0 : POLLIN;
            if (!c.down.out.empty())
                clientEvents |= POLLOUT;
            fds.push_back({c.client, clientEvents, 0});
            owners.push_back({&c, true});
            if (c.server >= 0) {
                short serverEvents = c.serverEnded ? 0 : POLLIN;
                if (!c.up.out.empty())
                    serverEvents |= POLLOUT;
                fds.push_back({c.server, serverEvents, 0});
                owners.push_back({&c, false});
            }
            if (!c.up.queue.empty())
                next = std::min(next, c.up.queue.front().due);
            if (!c.down.queue.empty())
                next = std::min(next, c.down.queue.front().due);
        }
        timespec timeout{};
        timespec *wait = nullptr;
        // With no chunk waiting, ppoll waits until a socket or the wake pipe becomes ready; a due
        // time already past gives a zero timeout.
        if (next != Clock::time_point::max()) {
            const auto left = std::max(Clock::duration::zero(), next - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = ns / 1000000000;
            timeout.tv_nsec = ns % 1000000000;
            wait = &timeout;
        }
        // EINTR just starts a new round, and any other poll error ends the loop.
        if (ppoll(fds.data(), fds.size(), wait, nullptr) < 0 && errno != EINTR)
            break;

        // One time stamp serves every read of the round, so the chunks of a round fall due
        // together.
        const Clock::time_point readAt = Clock::now();
        if (fds[1].revents & POLLIN) {
            for (;;) {
                const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    break;
                setNoDelayNonBlocking(fd);
                Connection c;
                c.client = fd;
                // New connections are polled from the next round on; this round's fds do not
                // include them.
                connections.push_back(std::move(c));
                ++m_connections;
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            // POLLHUP and POLLERR also lead to a recv, which reports the close or the error.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Connection &c = *owners[i].first;
            const bool fromClient = owners[i].second;
            bool &ended = fromClient ? c.clientEnded : c.serverEnded;
            if (ended)
                continue;
            Pipe &pipe = fromClient ? c.up : c.down;
            const ssize_t n = recv(fds[i].fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                pipe.queue.push_back({readAt + m_oneWay, std::string(buffer.data(), std::size_t(n))});
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                ended = true;
                pipe.queue.push_back({readAt + m_oneWay, std::string(), true});
            }
        }
    }

    // On stop, the remaining connections are closed without sending their pending bytes.
    for (Connection &c : connections) {
        close(c.client);
        if (c.server >= 0)
            close(c.server);
    }
}
