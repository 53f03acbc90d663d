/*
 * Runs the per-session processes and keeps a map of live sessions keyed by browser token, guarded
 * by one mutex and watched by a supervisor thread. create() reserves a slot under the lock, then
 * starts the display server, waits for its display number, starts the window manager and the
 * client, and only then writes the relay's token file and publishes the session. The supervisor
 * polls every session's children, starts ending a session once any child exits, sends SIGKILL
 * after the grace period, and erases the session with its files once all children are reaped.
 * endAll() and the destructor block new sessions and wait on the shared condition variable until
 * the map is empty.
 */
#include "Sessions.h"

#include "Spawn.h"
#include "Token.h"
#include "Xauth.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace webaccess {

namespace {

// Time from SIGTERM to SIGKILL for a session's process groups; reap() checks it on each pass.
constexpr auto GraceBeforeKill = std::chrono::seconds(3);
// How often the supervisor rechecks children when nothing wakes it, which also bounds how late
// SIGKILL follows the grace period.
constexpr auto SuperviseInterval = std::chrono::milliseconds(200);

// Writes to a sibling .new file created 0600 and renames it over `path`, so a reader sees either
// no file or the whole content; a short write or a failed close counts as failure.
bool WritePrivateFile(const std::string &path, const std::string &bytes)
{
    const std::string tmp = path + ".new";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

// Reads the display number the display server writes to its -displayfd
// descriptor once it accepts clients; -1 on time-out or when it ended.
int ReadDisplayNumber(int fd, int timeoutMs)
{
    std::string text;
    // The deadline is fixed and the remaining time is recomputed each pass, so interrupted polls
    // and partial reads don't stretch the time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return -1;
        char buf[32];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes means every write end is closed, i.e. the server exited before writing a
        // number.
        if (n <= 0)
            return -1;
        text.append(buf, static_cast<std::size_t>(n));
        // Reads until a newline; more than 16 bytes without one are treated as garbage.
        if (text.find('\n') != std::string::npos)
            break;
        if (text.size() > 16)
            return -1;
    }
    try {
        // stoi stops at the newline, so "1\n" gives 1; text without leading digits throws and
        // yields -1.
        const int display = std::stoi(text);
        return display >= 0 && display < 65536 ? display : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace

Sessions::Sessions(SessionConfig config) : m_config(std::move(config))
{
    // Also creates the run folder when it is missing; the folder is then set to owner-only (0700)
    // whether or not it existed.
    fs::create_directories(tokenDir());
    fs::permissions(m_config.runDir, fs::perms::owner_all, fs::perm_options::replace);
    // Started last, after every member it reads is set.
    m_supervisor = std::thread([this] { supervise(); });
}

Sessions::~Sessions()
{
    // endAll sets m_stopping and blocks until the supervisor has erased every session; the notify
    // then lets the supervisor's loop see the stop and exit, and join waits for it.
    endAll();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_supervisor.join();
}

std::string Sessions::tokenDir() const
{
    return m_config.runDir + "/tokens";
}

void Sessions::log(const std::string &line) const
{
    std::cerr << "webaccess: " << line << std::endl;
}

std::size_t Sessions::count() const
{
    std::lock_guard lock(m_mutex);
    return m_sessions.size();
}

bool Sessions::isRunning(const std::string &token) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(token);
    // An ending session stays in the map until reaped but already counts as not running.
    return it != m_sessions.end() && !it->second.ending;
}

std::optional<std::string> Sessions::relayKeyFor(const std::string &token) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(token);
    if (it == m_sessions.end() || it->second.ending)
        return std::nullopt;
    return it->second.relayKey;
}

Sessions::Created Sessions::create()
{
    unsigned serial = 0;
    {
        std::lock_guard lock(m_mutex);
        // Sessions still being started count against the cap: with maxSessions 10, 9 sessions plus
        // 1 starting give 10 >= 10, so Busy. The slot is reserved here and the lock dropped, so
        // slow process starts block neither the supervisor nor other requests.
        if (m_stopping || static_cast<int>(m_sessions.size()) + m_starting >= m_config.maxSessions)
            return {Created::Busy, {}, {}};
        ++m_starting;
        serial = ++m_serial;
    }
    Session s;
    Created result;
    // Used on any failure: kills and reaps every process group already started, then deletes the
    // session folder with its X authority file; the map is untouched because the session was never
    // added.
    auto fail = [&](const std::string &why) {
        result = {Created::Failed, {}, why};
        log("session " + std::to_string(serial) + " not started: " + why);
        for (pid_t pid : s.pids) {
            SignalGroup(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(s.dir, ec);
    };

    try {
        s.token = NewToken();
        // A second, separate random key names the token file, so the browser token never appears
        // on disk.
        s.relayKey = NewToken();
        s.dir = m_config.runDir + "/s" + std::to_string(serial);
        fs::create_directory(s.dir);
        fs::permissions(s.dir, fs::perms::owner_all, fs::perm_options::replace);
        std::array<unsigned char, 16> cookie{};
        if (RAND_bytes(cookie.data(), static_cast<int>(cookie.size())) != 1)
            throw std::runtime_error("no random bytes for the display cookie");
        const std::string xauthority = s.dir + "/Xauthority";
        if (!WritePrivateFile(xauthority, XauthorityEntry({reinterpret_cast<const char *>(cookie.data()), cookie.size()})))
            throw std::runtime_error("cannot write " + xauthority);
        const std::string socket = s.dir + "/display.sock";

        int fds[2];
        // Close-on-exec keeps the pipe out of other children; Spawn hands the write end to the
        // server as descriptor 3, matching -displayfd 3.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        SpawnRequest server;
        server.argv = {m_config.displayServer, "-displayfd", "3",
                       "-geometry", std::to_string(m_config.width) + "x" + std::to_string(m_config.height),
                       "-depth", "24",
                       "-r",                             // key repeat comes from the browser
                       "-auth", xauthority,
                       "-nolisten", "tcp",
                       "-rfbport", "-1",                 // no TCP port for the remote display
                       "-rfbunixpath", socket, "-rfbunixmode", "0600",
                       "-SecurityTypes", "None",         // the socket is reachable only through the gateway
                       "-desktop", "Ovidor",
                       "-AlwaysShared",                  // a reload of the page takes the session over
                       "-MaxIdleTime", std::to_string(m_config.idleSeconds),
                       "-MaxDisconnectionTime", std::to_string(m_config.disconnectSeconds)};
        server.passFd = fds[1];
        server.quiet = !m_config.verbose;
        std::string error;
        // The parent closes its write end right after the spawn so only the server holds it; if
        // the server dies before writing, ReadDisplayNumber sees end-of-file instead of waiting
        // out the time-out.
        const pid_t serverPid = Spawn(server, error);
        ::close(fds[1]);
        if (serverPid < 0) {
            ::close(fds[0]);
            throw std::runtime_error(error);
        }
        s.pids.push_back(serverPid);
        s.display = ReadDisplayNumber(fds[0], m_config.startTimeoutMs);
        ::close(fds[0]);
        if (s.display < 0)
            throw std::runtime_error("the display server did not start");

        // Display number 3, for example, becomes ":3" for DISPLAY in both later children.
        const std::string display = ":" + std::to_string(s.display);
        SpawnRequest wm;
        wm.argv = {m_config.windowManager, "-use_titlebar", "yes", "-use_cursor", "yes", "-use_dialog_mode", "free"};
        wm.env = {{"DISPLAY", display}, {"XAUTHORITY", xauthority}};
        wm.quiet = !m_config.verbose;
        const pid_t wmPid = Spawn(wm, error);
        if (wmPid < 0)
            throw std::runtime_error(error);
        s.pids.push_back(wmPid);

        SpawnRequest client;
        client.argv = {m_config.clientProgram, "-virtualui"};
        // The inherited environment is kept apart from these overrides and the two removed names;
        // QT_QPA_PLATFORM=xcb asks the client's toolkit to use this X display.
        client.env = {{"DISPLAY", display},
                      {"XAUTHORITY", xauthority},
                      {"QT_QPA_PLATFORM", "xcb"},
                      {"OVIDOR_WEBACCESS_DISPLAY", display}};
        client.unsetEnv = {"WAYLAND_DISPLAY", "SESSION_MANAGER"};
        client.workDir = m_config.clientDir;
        client.quiet = !m_config.verbose;
        const pid_t clientPid = Spawn(client, error);
        if (clientPid < 0)
            throw std::runtime_error(error);
        s.pids.push_back(clientPid);

        // Written only after all three processes run, and named by the relay key; its one line
        // reads e.g. "KEY: unix_socket:RUNDIR/s4/display.sock".
        if (!WritePrivateFile(tokenDir() + "/" + s.relayKey, s.relayKey + ": unix_socket:" + socket + "\n"))
            throw std::runtime_error("cannot write the token file");
    } catch (const std::exception &e) {
        fail(e.what());
        // The reservation is released on failure too, or the slot would stay taken for good.
        std::lock_guard lock(m_mutex);
        --m_starting;
        return result;
    }

    log("session " + std::to_string(serial) + " started on display :" + std::to_string(s.display));
    std::lock_guard lock(m_mutex);
    --m_starting;
    // The result copies the token before the session is moved into the map; the notify wakes the
    // supervisor so it starts watching at once.
    result = {Created::Started, s.token, {}};
    m_sessions.emplace(s.token, std::move(s));
    m_wake.notify_all();
    return result;
}

void Sessions::beginEnding(Session &s)
{
    // Caller holds the lock. The token file goes first so the relay no longer finds the display
    // socket while the processes shut down; killAt marks when reap escalates.
    s.ending = true;
    s.killAt = std::chrono::steady_clock::now() + GraceBeforeKill;
    std::error_code ec;
    fs::remove(tokenDir() + "/" + s.relayKey, ec);
    for (pid_t pid : s.pids)
        SignalGroup(pid, SIGTERM);
}

bool Sessions::reap(Session &s)
{
    std::vector<pid_t> left;
    for (pid_t pid : s.pids) {
        int status = 0;
        // WNOHANG keeps the supervisor from blocking. A result of 0 (still running) or EINTR keeps
        // the pid; the pid itself (exited) or any other error drops it.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR))
            left.push_back(pid);
    }
    const bool someEnded = left.size() < s.pids.size();
    s.pids = std::move(left);
    // One process ending ends the whole session: the client exiting, for example, makes the
    // supervisor stop the display server and window manager too.
    if (someEnded && !s.ending) {
        log("session on display :" + std::to_string(s.display) + " ends");
        beginEnding(s);
    }
    // Once past the grace period, SIGKILL is resent on every pass until each remaining child is
    // reaped.
    if (s.ending && !s.pids.empty() && std::chrono::steady_clock::now() >= s.killAt)
        for (pid_t pid : s.pids)
            SignalGroup(pid, SIGKILL);
    return s.pids.empty();
}

void Sessions::removeFiles(const Session &s)
{
    std::error_code ec;
    // Errors are ignored; the token file is usually already gone through beginEnding.
    fs::remove(tokenDir() + "/" + s.relayKey, ec);
    fs::remove_all(s.dir, ec);
}

void Sessions::supervise()
{
    // The lock is held except while waiting, so reaping and map edits never interleave with
    // create's reservation or endAll.
    std::unique_lock lock(m_mutex);
    // After a stop is requested, the loop keeps running until every session has been reaped.
    while (!m_stopping || !m_sessions.empty()) {
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if (reap(it->second)) {
                removeFiles(it->second);
                it = m_sessions.erase(it);
            } else {
                ++it;
            }
        }
        // Wakes endAll so it re-checks for an empty map.
        m_wake.notify_all();
        m_wake.wait_for(lock, SuperviseInterval);
    }
}

void Sessions::endAll()
{
    std::unique_lock lock(m_mutex);
    m_stopping = true; // no new sessions from now on
    // Sessions already ending keep their first killAt.
    for (auto &[token, s] : m_sessions)
        if (!s.ending)
            beginEnding(s);
    m_wake.notify_all();
    // Relies on the supervisor's notify after each pass.
    m_wake.wait(lock, [this] { return m_sessions.empty(); });
}

} // namespace webaccess
