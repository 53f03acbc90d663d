#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace webaccess {

struct SessionConfig
{
    std::string clientProgram;          // the Ovidor executable
    std::string clientDir;              // its working folder (ovidor.ini)
    std::string runDir;                 // private folder (0700) for session files
    std::string windowManager = "matchbox-window-manager";
    std::string displayServer = "Xvnc";
    // The session's screen: the main window (1000 x 567) with the frame the
    // window manager gives it (4 pixels each side, a 20-pixel title bar).
    int width = 1008, height = 591;
    int maxSessions = 10;
    int idleSeconds = 1800;             // no input for so long ends a session
    int disconnectSeconds = 120;        // no browser connected for so long ends it
    int startTimeoutMs = 20000;
    bool verbose = false;
};

// The sessions of the web access. Each has its own display server (screen
// and remote-display server in one, reachable only through a Unix socket in
// the run folder), a window manager for the dialog frames and one Ovidor
// process, all started for that session and ended with it. A session ends
// when any of its processes ends: the user closed the program, the display
// server's idle or disconnection time-out struck, or a process failed.
//
// For each running session a token file in `tokenDir()` maps the session's
// token to its display socket ("TOKEN: unix_socket:PATH"), the form the
// display relay reads on every connection.
class Sessions
{
public:
    explicit Sessions(SessionConfig config);
    ~Sessions(); // ends every session
    Sessions(const Sessions &) = delete;
    Sessions &operator=(const Sessions &) = delete;

    struct Created
    {
        enum Result { Started, Busy, Failed } result = Failed;
        std::string token;
        std::string error;
    };
    // Starts a new session; Busy when the cap is reached.
    Created create();

    // Whether the token names a session that is running.
    bool isRunning(const std::string &token) const;
    // The key under which the display relay finds the running session of
    // `token`; none when there is no such session. The token folder names
    // sessions only by these keys: a session's client, which runs as the same
    // user and can browse and read files, finds no browser token there.
    std::optional<std::string> relayKeyFor(const std::string &token) const;
    std::size_t count() const;
    std::string tokenDir() const;

    // Ends every session and waits until its processes are gone.
    void endAll();

private:
    struct Session
    {
        std::string token;
        std::string relayKey;
        std::string dir;
        int display = -1;
        std::vector<pid_t> pids;           // display server, window manager, client
        bool ending = false;
        std::chrono::steady_clock::time_point killAt;
    };

    void supervise();
    // With the lock held: starts ending `s` (token file removed, processes
    // asked to stop).
    void beginEnding(Session &s);
    bool reap(Session &s);                 // true when no process is left
    void removeFiles(const Session &s);
    void log(const std::string &line) const;

    SessionConfig m_config;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, Session> m_sessions; // by token
    int m_starting = 0;
    unsigned m_serial = 0;
    bool m_stopping = false;
    std::thread m_supervisor;
};

} // namespace webaccess
