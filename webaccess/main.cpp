// webaccess: the web access of Ovidor. Every browser that opens its address
// gets an Ovidor session of its own, shown in the page through a remote
// display.
//
//   webaccess --client PATH --client-dir DIR [--listen ADDR] [--port N]
//             [--cert PEM --key PEM] [--max-sessions N] [--idle-minutes N]
//             [--disconnect-seconds N] [--geometry WxH] [--run-dir DIR]
//             [--web DIR] [--novnc DIR] [--verbose]
//
// Its first line on stdout is "webaccess listening on http(s)://ADDR:PORT/";
// everything else goes to stderr. SIGINT and SIGTERM end every session and
// stop it.

#include "Front.h"
#include "Pages.h"
#include "Sessions.h"
#include "Spawn.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#ifndef WEBACCESS_WEB_DIR
#define WEBACCESS_WEB_DIR "web"
#endif

namespace fs = std::filesystem;
using namespace webaccess;

namespace {

// Command-line settings split between the front and the sessions; ownRunDir marks a run folder
// made by main, which main removes on exit.
struct Options
{
    FrontConfig front;
    SessionConfig sessions;
    std::string webDir = WEBACCESS_WEB_DIR;
    std::string novncDir = "/usr/share/novnc";
    bool ownRunDir = false;
};

const char Usage[] =
    "usage: webaccess --client PATH --client-dir DIR [options]\n"
    "  --client PATH            the Ovidor program started for each session\n"
    "  --client-dir DIR         its working folder (with ovidor.ini)\n"
    "  --listen ADDR            address to listen on (default 127.0.0.1)\n"
    "  --port N                 port; 0 (default) picks a free one\n"
    "  --cert PEM --key PEM     serve HTTPS with this certificate and key\n"
    "                           (plain HTTP is offered on loopback addresses only)\n"
    "  --max-sessions N         sessions at the same time (default 10)\n"
    "  --idle-minutes N         a session without input ends after N minutes (default 30)\n"
    "  --disconnect-seconds N   a session without a browser ends after N seconds (default 120)\n"
    "  --geometry WxH           size of each session's screen (default 1008x591)\n"
    "  --run-dir DIR            private folder for the session files (default: a new one in /tmp)\n"
    "  --web DIR                the session page's files\n"
    "  --novnc DIR              the browser's remote-display client (default /usr/share/novnc)\n"
    "  --verbose                pass the output of the session programs on to stderr\n";

bool IsLoopback(const std::string &address)
{
    in_addr a4{};
    in6_addr a6{};
    if (inet_pton(AF_INET, address.c_str(), &a4) == 1)
        return (ntohl(a4.s_addr) >> 24) == 127;
    return inet_pton(AF_INET6, address.c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
}

std::optional<int> Number(const std::string &text, int min, int max)
{
    char *end = nullptr;
    errno = 0;
    // Rejects empty text, trailing characters ("12x"), values beyond long (errno ERANGE) and
    // values outside [min, max].
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max)
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<Options> ParseOptions(int argc, char **argv)
{
    Options o;
    auto bad = [](const std::string &why) -> std::optional<Options> {
        std::cerr << "webaccess: " << why << "\n" << Usage;
        return std::nullopt;
    };
    // Every argument except --verbose and --help takes the next one as its value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            std::exit(0);
        }
        if (arg == "--verbose") {
            o.sessions.verbose = true;
            continue;
        }
        if (i + 1 >= argc)
            return bad(arg + " needs a value");
        const std::string v = argv[++i];
        if (arg == "--client")
            o.sessions.clientProgram = v;
        else if (arg == "--client-dir")
            o.sessions.clientDir = v;
        else if (arg == "--listen")
            o.front.listenAddress = v;
        else if (arg == "--cert")
            o.front.certFile = v;
        else if (arg == "--key")
            o.front.keyFile = v;
        else if (arg == "--run-dir")
            o.sessions.runDir = v;
        else if (arg == "--web")
            o.webDir = v;
        else if (arg == "--novnc")
            o.novncDir = v;
        else if (arg == "--geometry") {
            // "1024x768" gives x 4, width 1024 and height 768; without an x the height is missing
            // and the argument is rejected.
            const std::size_t x = v.find('x');
            const auto w = Number(v.substr(0, x), 320, 8192);
            const auto h = x == std::string::npos ? std::nullopt : Number(v.substr(x + 1), 200, 8192);
            if (!w || !h)
                return bad("--geometry needs WIDTHxHEIGHT");
            o.sessions.width = *w;
            o.sessions.height = *h;
        } else {
            std::optional<int> n;
            if (arg == "--port" && (n = Number(v, 0, 65535)))
                o.front.port = *n;
            else if (arg == "--max-sessions" && (n = Number(v, 1, 1000)))
                o.sessions.maxSessions = *n;
            else if (arg == "--idle-minutes" && (n = Number(v, 1, 24 * 60)))
                o.sessions.idleSeconds = *n * 60;
            else if (arg == "--disconnect-seconds" && (n = Number(v, 5, 24 * 3600)))
                o.sessions.disconnectSeconds = *n;
            else
                return bad("bad or unknown argument " + arg + " " + v);
        }
    }
    if (o.sessions.clientProgram.empty() || o.sessions.clientDir.empty())
        return bad("--client and --client-dir are needed");
    if (o.front.certFile.empty() != o.front.keyFile.empty())
        return bad("--cert and --key go together");
    if (o.front.certFile.empty() && !IsLoopback(o.front.listenAddress))
        return bad("without --cert and --key only a loopback address may be used");
    std::error_code ec;
    // Made absolute because the client is spawned after changing into clientDir, where a relative
    // program path would resolve elsewhere.
    o.sessions.clientProgram = fs::absolute(o.sessions.clientProgram, ec).string();
    o.sessions.clientDir = fs::absolute(o.sessions.clientDir, ec).string();
    if (!fs::is_regular_file(o.sessions.clientProgram))
        return bad("no program " + o.sessions.clientProgram);
    if (!fs::is_directory(o.sessions.clientDir))
        return bad("no folder " + o.sessions.clientDir);
    // One known file in each folder is checked, so a wrong path fails at start rather than on the
    // first page.
    if (!fs::is_regular_file(fs::path(o.novncDir) / "core/rfb.js"))
        return bad("no remote-display client in " + o.novncDir);
    if (!fs::is_regular_file(fs::path(o.webDir) / "session.html"))
        return bad("no session page in " + o.webDir);
    return o;
}

// A listening socket on 127.0.0.1 for the display relay, handed to it as
// its standard input; -1 on failure.
int LoopbackListener()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port stays 0, so the kernel picks a free one; LocalPort reads it back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

int LocalPort(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

void SetupPages(httplib::Server &pages, Sessions &sessions, const Options &o)
{
    // Sent with every response: nothing cached, no referrer, no framing, and scripts and styles
    // only from this server.
    pages.set_default_headers({
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' data: blob:; style-src 'self'; frame-ancestors 'none'; base-uri 'none'"},
    });
    pages.set_file_extension_and_mimetype_mapping("js", "text/javascript");
    pages.set_file_extension_and_mimetype_mapping("css", "text/css");
    pages.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
    pages.set_mount_point("/novnc", o.novncDir);
    pages.set_mount_point("/web", o.webDir);
    const auto html = [](httplib::Response &res, int status, const std::string &body) {
        res.status = status;
        res.set_content(body, "text/html; charset=utf-8");
    };
    // Each visit to / starts a new session, and the 303 redirect to /s/TOKEN means a reload of the
    // session page reuses that session instead of creating another. Busy gives 503 with
    // Retry-After, any failure 500.
    pages.Get("/", [&sessions, html](const httplib::Request &, httplib::Response &res) {
        const Sessions::Created c = sessions.create();
        if (c.result == Sessions::Created::Started)
            return res.set_redirect("/s/" + c.token, 303);
        if (c.result == Sessions::Created::Busy) {
            res.set_header("Retry-After", "120");
            return html(res, 503, BusyPage());
        }
        html(res, 500, FailedPage());
    });
    const std::string sessionPage = (fs::path(o.webDir) / "session.html").string();
    // The pattern admits only 64 lower-case hex digits, the form NewToken produces; the page is
    // read from disk on each request.
    pages.Get(R"(/s/([0-9a-f]{64}))", [&sessions, html, sessionPage](const httplib::Request &req, httplib::Response &res) {
        if (!sessions.isRunning(req.matches[1]))
            return html(res, 404, EndedPage());
        std::ifstream in(sessionPage, std::ios::binary);
        html(res, 200, std::string(std::istreambuf_iterator<char>(in), {}));
    });
    pages.Get(R"(/s/([0-9a-f]{64})/state)", [&sessions](const httplib::Request &req, httplib::Response &res) {
        // A plain "running" or "ended" that the page can poll.
        res.set_content(sessions.isRunning(req.matches[1]) ? "running" : "ended", "text/plain");
    });
    // An empty 204 rather than the ended-session page for the browser's icon request.
    pages.Get("/favicon.ico", [](const httplib::Request &, httplib::Response &res) { res.status = 204; });
    pages.set_error_handler([html](const httplib::Request &, httplib::Response &res) {
        // Only an empty 404 is filled in, so the session route's own 404 body stays and any
        // unknown path shows the ended page.
        if (res.status == 404 && res.body.empty())
            html(res, 404, EndedPage());
    });
}

} // namespace

int main(int argc, char **argv)
{
    auto options = ParseOptions(argc, argv);
    if (!options)
        return 2;
    Options &o = *options;

    // Signals are taken by the main thread alone.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread starts, so every thread inherits the mask and sigtimedwait below
    // is the one place these signals arrive; SIGPIPE is ignored so writes to closed connections
    // fail instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    if (o.sessions.runDir.empty()) {
        // mkdtemp replaces the X's and creates the folder with mode 0700.
        std::string tmpl = (fs::temp_directory_path() / "ovidor-webaccess-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            std::cerr << "webaccess: cannot make a run folder: " << std::strerror(errno) << "\n";
            return 1;
        }
        o.sessions.runDir = tmpl;
        o.ownRunDir = true;
    }

    int status = 0;
    {
        // Scoped so the Sessions destructor ends every session before the run folder is removed
        // below.
        Sessions sessions(o.sessions);

        // The display relay: WebSocket to the session's display socket, found
        // by the token in the token folder (re-read on every connection).
        const int relayFd = LoopbackListener();
        // Returning here still runs the Sessions destructor.
        if (relayFd < 0) {
            std::cerr << "webaccess: cannot open a loopback socket for the display relay\n";
            return 1;
        }
        // Set before Front is constructed from o.front.
        o.front.displayPort = LocalPort(relayFd);
        SpawnRequest relay;
        // The relay reads the token folder, whose files are named by relay keys, not browser
        // tokens.
        relay.argv = {"websockify", "--inetd", "--token-plugin", "TokenFile", "--token-source", sessions.tokenDir()};
        relay.stdinFd = relayFd;
        relay.quiet = !o.sessions.verbose;
        std::string error;
        // The parent closes its copy once the relay holds the listener as standard input.
        const pid_t relayPid = Spawn(relay, error);
        ::close(relayFd);
        if (relayPid < 0) {
            std::cerr << "webaccess: cannot start the display relay: " << error << "\n";
            return 1;
        }

        httplib::Server pages;
        SetupPages(pages, sessions, o);
        // The pages server listens on loopback only, on a free port recorded in o.front before
        // Front is built.
        o.front.pagesPort = pages.bind_to_any_port("127.0.0.1");
        std::thread pagesThread([&pages] { pages.listen_after_bind(); });

        // The front gets a lookup from browser token to relay key, which yields none for unknown
        // or ending sessions.
        Front front(o.front, [&sessions](const std::string &token) { return sessions.relayKeyFor(token); });
        if (!front.listen(error)) {
            std::cerr << "webaccess: " << error << "\n";
            status = 1;
        } else {
            std::cout << "webaccess listening on " << (front.tls() ? "https" : "http") << "://"
                      << (o.front.listenAddress.find(':') != std::string::npos ? "[" + o.front.listenAddress + "]"
                                                                              : o.front.listenAddress)
                      << ":" << front.port() << "/" << std::endl;
            std::thread frontThread([&front] { front.run(); });
            while (true) {
                timespec second{1, 0};
                // Waits at most a second, so the relay's exit is noticed within about a second; a
                // time-out returns -1 and falls through to that check.
                const int sig = sigtimedwait(&stopSignals, nullptr, &second);
                if (sig == SIGINT || sig == SIGTERM)
                    break;
                if (::waitpid(relayPid, nullptr, WNOHANG) == relayPid) {
                    std::cerr << "webaccess: the display relay ended\n";
                    status = 1;
                    break;
                }
            }
            // Shutdown runs in this order: the front stops, sessions end, the pages server stops,
            // and the relay's group gets SIGTERM and is reaped.
            front.stop();
            frontThread.join();
        }
        sessions.endAll();
        pages.stop();
        pagesThread.join();
        SignalGroup(relayPid, SIGTERM);
        ::waitpid(relayPid, nullptr, 0);
    }
    // Only a folder made here is removed; a folder given with --run-dir is left in place.
    if (o.ownRunDir) {
        std::error_code ec;
        fs::remove_all(o.sessions.runDir, ec);
    }
    return status;
}
