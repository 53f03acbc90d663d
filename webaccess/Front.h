#pragma once

#include <atomic>
#include <optional>
#include <functional>
#include <mutex>
#include <set>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace webaccess {

struct FrontConfig
{
    std::string listenAddress = "127.0.0.1";
    int port = 0;                 // 0: a free port
    std::string certFile, keyFile; // both set: HTTPS; else plain HTTP
    int pagesPort = 0;            // the page server on 127.0.0.1
    int displayPort = 0;          // the display relay on 127.0.0.1
    int maxConnections = 256;
};

// The gateway's only listener reachable from outside. It ends TLS, reads
// the first request head of each connection and passes the connection on:
// display handshakes that name a running session to the display relay
// (WebSocket to the session's display socket), other handshakes nowhere, and
// every other request to the page server. Behind it nothing listens on
// anything but loopback or Unix sockets.
class Front
{
public:
    // The relay key of the running session of a browser token, if any.
    using RelayKeyFor = std::function<std::optional<std::string>(const std::string &token)>;
    Front(FrontConfig config, RelayKeyFor relayKeyFor);
    ~Front();
    Front(const Front &) = delete;
    Front &operator=(const Front &) = delete;

    // Binds and listens; false with `error` set when that fails.
    bool listen(std::string &error);
    int port() const { return m_port; }
    bool tls() const { return m_ctx != nullptr; }
    // Accepts connections until stop() is called from another thread.
    void run();
    // Ends the accept loop and every open connection.
    void stop();

private:
    void serve(int fd);
    void track(int fd);
    void untrack(int fd);

    FrontConfig m_config;
    RelayKeyFor m_relayKeyFor;
    SSL_CTX *m_ctx = nullptr;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::set<int> m_open; // sockets of open connections, both sides
};

} // namespace webaccess
