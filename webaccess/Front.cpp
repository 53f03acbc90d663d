/*
 * Accepts each outside connection on one socket, optionally ends TLS, reads the first request head
 * with a 15 second limit, then relays raw bytes to a loopback service chosen from that head. run()
 * accepts connections and starts one detached thread per connection running serve(). serve()
 * parses and routes the head through HttpHead, rewrites a display handshake with the session's
 * relay key, connects upstream and hands both sockets to Relay until either side ends. Both
 * sockets of a connection are recorded in m_open under m_mutex so stop() can shut them down from
 * another thread. m_connections counts running threads so the destructor can wait for them.
 */
#include "Front.h"

#include "HttpHead.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>

namespace webaccess {

namespace {

// Limit for the TLS handshake and for reading the request head; serve() lifts it once relaying
// starts.
constexpr int HeadTimeoutSeconds = 15;

bool SendAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a write to a peer that has gone away fail with an error instead of
        // raising SIGPIPE, which would end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte send counts as failure so the loop cannot spin forever.
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One accepted connection, with or without TLS.
class Client
{
public:
    Client(int fd, SSL *ssl) : m_fd(fd), m_ssl(ssl) {}
    ~Client()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        ::close(m_fd);
    }
    int fd() const { return m_fd; }
    // Counts bytes OpenSSL has already decrypted and buffered; poll on the socket cannot see them,
    // so Relay checks this before it waits.
    bool pending() const { return m_ssl && SSL_pending(m_ssl) > 0; }
    // > 0 bytes read, 0 end of stream, < 0 failure.
    int read(char *buf, int size)
    {
        if (m_ssl) {
            const int n = SSL_read(m_ssl, buf, size);
            // A clean TLS close (close_notify) reads as end of stream; every other TLS error,
            // including a timeout, reads as failure.
            return n > 0 ? n : (SSL_get_error(m_ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
        }
        while (true) {
            // With SO_RCVTIMEO set, an idle peer makes recv return -1 after the timeout, which
            // callers treat like a closed connection.
            const ssize_t n = ::recv(m_fd, buf, static_cast<std::size_t>(size), 0);
            if (n < 0 && errno == EINTR)
                continue;
            return static_cast<int>(n);
        }
    }
    bool writeAll(const char *data, std::size_t size)
    {
        if (!m_ssl)
            return SendAll(m_fd, data, size);
        while (size > 0) {
            // SSL_write takes an int length, so the buffer goes out in pieces of at most 1 MiB.
            const int n = SSL_write(m_ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int m_fd;
    SSL *m_ssl;
};

void SetTimeouts(int fd, int seconds)
{
    // Zero seconds removes both timeouts, which serve() relies on before relaying.
    timeval tv{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

int ConnectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    // Upstream services are reached only on IPv4 127.0.0.1.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // TCP_NODELAY disables Nagle's algorithm so small relayed writes go out at once.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void Answer(Client &c, const char *status, const char *text)
{
    // Every reply closes the connection and is marked not to be cached; a failed write is ignored
    // because the connection is dropped right after.
    const std::string body = std::string(text) + "\n";
    const std::string reply = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain; charset=utf-8\r\n"
                              "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n"
                              "Cache-Control: no-store\r\n\r\n" + body;
    c.writeAll(reply.data(), reply.size());
}

// Copies bytes both ways until either side ends.
void Relay(Client &c, int upstream)
{
    char buf[64 * 1024];
    bool clientOpen = true;
    while (true) {
        // Once the client side has ended, its requested events are 0, so poll only waits on
        // upstream while the reply drains.
        pollfd p[2] = {{c.fd(), static_cast<short>(clientOpen ? POLLIN : 0), 0}, {upstream, POLLIN, 0}};
        if (!c.pending()) {
            const int r = ::poll(p, 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return;
        } else {
            // TLS has buffered plaintext, so it is read without polling; the socket itself may
            // hold nothing more, and poll would block.
            p[0].revents = POLLIN;
            p[1].revents = 0;
        }
        if (clientOpen && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const int n = c.read(buf, sizeof buf);
            if (n <= 0) {
                // Half-closes upstream so it sees the end of the request but can still send the
                // rest of its reply.
                clientOpen = false;
                ::shutdown(upstream, SHUT_WR);
            } else if (!SendAll(upstream, buf, static_cast<std::size_t>(n))) {
                return;
            }
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(upstream, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // Relaying ends when upstream closes or fails, or when the client can no longer be
            // written to; serve() then closes upstream, and the Client destructor closes the
            // client socket.
            if (n <= 0 || !c.writeAll(buf, static_cast<std::size_t>(n)))
                return;
        }
    }
}

} // namespace

Front::Front(FrontConfig config, RelayKeyFor relayKeyFor)
    : m_config(std::move(config)), m_relayKeyFor(std::move(relayKeyFor))
{
}

// stop() sets m_stop and shuts down every tracked socket, so each serving thread's blocking call
// returns. The loop then waits until every thread has decremented m_connections, because those
// threads use this object.
Front::~Front()
{
    stop();
    while (m_connections.load() > 0) // woken by stop(), they end at once
        std::this_thread::yield();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (m_ctx)
        SSL_CTX_free(m_ctx);
}

bool Front::listen(std::string &error)
{
    // Setting either file selects TLS; both must then load and match, and TLS below 1.2 is
    // refused.
    if (!m_config.certFile.empty() || !m_config.keyFile.empty()) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (!m_ctx || SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION) != 1
            || SSL_CTX_use_certificate_chain_file(m_ctx, m_config.certFile.c_str()) != 1
            || SSL_CTX_use_PrivateKey_file(m_ctx, m_config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_check_private_key(m_ctx) != 1) {
            char buf[256];
            ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
            error = std::string("certificate or key not usable: ") + buf;
            return false;
        }
        SSL_CTX_set_mode(m_ctx, SSL_MODE_AUTO_RETRY);
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST and AI_NUMERICSERV accept only a literal address and port, so no name lookup
    // happens; only the first result is used.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string port = std::to_string(m_config.port);
    if (const int rc = ::getaddrinfo(m_config.listenAddress.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = "address " + m_config.listenAddress + ": " + gai_strerror(rc);
        return false;
    }
    m_listenFd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    const int one = 1;
    // SO_REUSEADDR lets a restart bind the port while old connections linger in TIME_WAIT.
    if (m_listenFd >= 0)
        ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool bound = m_listenFd >= 0 && ::bind(m_listenFd, found->ai_addr, found->ai_addrlen) == 0
                       && ::listen(m_listenFd, 64) == 0;
    ::freeaddrinfo(found);
    if (!bound) {
        error = "cannot listen on " + m_config.listenAddress + ":" + port + ": " + std::strerror(errno);
        return false;
    }
    // Reads the bound port back, which is how port 0 in the config becomes the port the kernel
    // chose.
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&a)->sin6_port
                                           : reinterpret_cast<sockaddr_in *>(&a)->sin_port);
    return true;
}

void Front::run()
{
    while (!m_stop.load()) {
        pollfd p{m_listenFd, POLLIN, 0};
        // The 250 ms poll timeout makes the loop recheck m_stop at least that often, even when no
        // connections arrive.
        if (::poll(&p, 1, 250) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Over the limit, the connection is closed at once without any reply.
        if (m_connections.load() >= m_config.maxConnections) {
            ::close(fd);
            continue;
        }
        // Counted before the thread starts so the destructor cannot miss it; the thread decrements
        // the count when serve() returns.
        ++m_connections;
        track(fd);
        std::thread([this, fd] {
            serve(fd);
            --m_connections;
        }).detach();
    }
}

void Front::stop()
{
    m_stop.store(true);
    std::lock_guard lock(m_mutex);
    for (int fd : m_open)
        ::shutdown(fd, SHUT_RDWR);
}

void Front::track(int fd)
{
    std::lock_guard lock(m_mutex);
    m_open.insert(fd);
    // Covers a socket accepted or connected after stop() has already walked m_open: it is shut
    // down at once.
    if (m_stop.load())
        ::shutdown(fd, SHUT_RDWR);
}

void Front::untrack(int fd)
{
    std::lock_guard lock(m_mutex);
    m_open.erase(fd);
}

void Front::serve(int fd)
{
    struct Untrack
    {
        Front *front;
        int fd;
        ~Untrack() { front->untrack(fd); }
    };
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SetTimeouts(fd, HeadTimeoutSeconds);
    SSL *ssl = nullptr;
    if (m_ctx) {
        ssl = SSL_new(m_ctx);
        if (!ssl || (SSL_set_fd(ssl, fd), SSL_accept(ssl) != 1)) {
            SSL_free(ssl);
            untrack(fd);
            ::close(fd);
            return;
        }
    }
    Client c(fd, ssl);
    // Declared after the Client so it is destroyed first: the fd leaves m_open before it is
    // closed, so stop() cannot shut down a reused descriptor number that belongs to another
    // connection.
    const Untrack untrackClient{this, fd}; // before the client closes its socket

    std::string data;
    std::size_t end = std::string::npos;
    char buf[4096];
    // Reads until the blank line that ends the head; bytes received beyond it stay in data and are
    // forwarded upstream with the head.
    while ((end = HeadEnd(data)) == std::string::npos) {
        // The size is checked before each read, so data can pass MaxHeadBytes by at most one
        // buffer before the 431 reply; ParseRequestHead also refuses a head over the limit.
        if (data.size() > MaxHeadBytes)
            return Answer(c, "431 Request Header Fields Too Large", "request head too large");
        const int n = c.read(buf, sizeof buf);
        if (n <= 0)
            return;
        data.append(buf, static_cast<std::size_t>(n));
    }
    const auto head = ParseRequestHead(std::string_view(data).substr(0, end));
    if (!head)
        return Answer(c, "400 Bad Request", "bad request");

    const Route route = RouteFor(*head);
    int target = m_config.pagesPort;
    if (route.kind == Route::Refuse)
        return Answer(c, "403 Forbidden", "forbidden");
    if (route.kind == Route::Display) {
        // The callback maps the browser token to the running session's relay key; with no session
        // the answer is 403 and the relay never sees the request.
        const std::optional<std::string> key = m_relayKeyFor(route.token);
        if (!key)
            return Answer(c, "403 Forbidden", "no such session");
        target = m_config.displayPort;
        // The browser token in the request line is replaced by the relay key before anything is
        // sent upstream.
        data = HandshakeForRelay(data, *key);
    }
    const int upstream = ConnectLoopback(target);
    if (upstream < 0)
        return Answer(c, "502 Bad Gateway", "service not available");
    // Tracked so stop() also shuts down the upstream side.
    track(upstream);
    // The head timeout is lifted so idle display or page connections are not cut while relaying.
    SetTimeouts(fd, 0);
    if (SendAll(upstream, data.data(), data.size()))
        Relay(c, upstream);
    untrack(upstream);
    ::close(upstream);
}

} // namespace webaccess
