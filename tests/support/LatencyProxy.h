#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

// A loopback HTTP proxy (CONNECT tunnels only) that makes a slow network out
// of loopback: every byte is held for a fixed one-way time in each
// direction, so a request and its answer cost one round trip of twice that
// time, the CONNECT exchange one more (standing in for the TCP handshake of a
// real link), and a TLS handshake its round trips. Needs no kernel features.
//
// It runs on a thread of its own (plain sockets and ppoll), so a client that
// blocks in a local event loop does not hold it up. It counts what a client
// opens: TCP connections, CONNECT tunnels and TLS handshakes (ClientHello
// records seen inside the tunnels).
//
//     LatencyProxy proxy(std::chrono::microseconds(12500));
//     const quint16 port = proxy.start();   // 0 on failure
//     ... client with QNetworkProxy(HttpProxy, "127.0.0.1", port) ...
//     proxy.counts().tlsHandshakes
class LatencyProxy
{
public:
    struct Counts
    {
        int connections = 0;   // TCP connections accepted from clients
        int tunnels = 0;       // CONNECT requests answered with 200
        int tlsHandshakes = 0; // TLS ClientHello records sent through tunnels
    };

    explicit LatencyProxy(std::chrono::microseconds oneWay);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy &) = delete;
    LatencyProxy &operator=(const LatencyProxy &) = delete;

    // Listens on a free loopback port; returns it, or 0.
    quint16 start();
    // Closes every connection and ends the thread.
    void stop();

    Counts counts() const;
    void resetCounts();
    std::chrono::microseconds oneWay() const { return m_oneWay; }

private:
    void run();

    std::chrono::microseconds m_oneWay;
    int m_listen = -1;
    int m_wake[2] = {-1, -1}; // a pipe that ends the thread's wait
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_tunnels{0};
    std::atomic<int> m_handshakes{0};
};
