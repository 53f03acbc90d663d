// statserver: the stand-in statistics server of Ovidor.
//
//   statserver --db FILE --seed DIR [--port N] [--cert PEM --key PEM]
//              [--auth-user NAME] [--auth-passphrase-file FILE] [--control]
//              [--reseed] [--verbose]
//
// It listens on 127.0.0.1 only. Its first line on stdout is
// "statserver listening on http(s)://127.0.0.1:PORT"; everything else goes
// to stderr. SIGINT and SIGTERM stop it.

#include "Seed.h"
#include "Service.h"
#include "Store.h"
#include "Text.h"

#include <httplib.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

// 4 MiB, i.e. 4194304 bytes: the largest request body the server accepts, set below with
// set_payload_max_length.
constexpr std::size_t MaxBody = 4u * 1024u * 1024u;

// Filled by ParseOptions; empty strings and port 0 mean the option was not given.
struct Options
{
    std::string db, seed, cert, key, authUser, passPhraseFile;
    int port = 0;
    bool control = false, reseed = false, verbose = false;
};

const char Usage[] =
    "usage: statserver --db FILE --seed DIR [--port N] [--cert PEM --key PEM]\n"
    "                  [--auth-user NAME] [--auth-passphrase-file FILE] [--control] [--reseed] [--verbose]\n"
    "  --db FILE               SQLite store; seeded from DIR when new or empty\n"
    "  --seed DIR              seed folder (configuration, texts, accounts, answers, statserver.ini)\n"
    "  --reseed                replace the whole store by the seed\n"
    "  --port N                loopback port; 0 (default) picks a free one\n"
    "  --cert PEM --key PEM    serve HTTPS with this certificate and key\n"
    "  --auth-user NAME        basic-auth user (default: statserver.ini, else Ovidor)\n"
    "  --auth-passphrase-file FILE\n"
    "                          file whose first line is the pass phrase; its MD5 is\n"
    "                          the basic-auth password (default: [Auth] PassPhrase\n"
    "                          of DIR/statserver.ini)\n"
    "  --control               enable the /_test/ endpoints for automated tests\n"
    "                          (keeps a log of the latest requests, bounded)\n"
    "  --verbose               log every request (method, path, status) to stderr\n";

// Accepts both "--name value" and "--name=value", while flags refuse a value. Each error is
// reported on stderr and gives nullopt, on which main prints Usage and exits with 2. --help prints
// Usage and exits with 0 at once.
std::optional<Options> ParseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" are split, at their first "=": "--port=80" becomes
        // "--port" with the inline value "80".
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.erase(eq);
        }
        // Without an inline value the next argument is taken whatever it is, so "--db --seed"
        // makes "--seed" the database path.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 >= argc) {
                std::cerr << "statserver: " << arg << " needs a value\n";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        auto flag = [&](bool &into) {
            if (inlineValue) {
                std::cerr << "statserver: " << arg << " takes no value\n";
                return false;
            }
            into = true;
            return true;
        };
        std::optional<std::string> v;
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            std::exit(0);
        } else if (arg == "--control" || arg == "--reseed" || arg == "--verbose") {
            // Picks the member to set from the flag's name.
            if (!flag(arg == "--control" ? o.control : arg == "--reseed" ? o.reseed : o.verbose))
                return std::nullopt;
        } else if (arg == "--auth-passphrase") {
            std::cerr << "statserver: --auth-passphrase is no longer taken (the process list would show the pass "
                         "phrase): use --auth-passphrase-file FILE\n";
            return std::nullopt;
        } else if (arg == "--db" || arg == "--seed" || arg == "--cert" || arg == "--key" || arg == "--auth-user"
                   || arg == "--auth-passphrase-file" || arg == "--port") {
            if (!(v = value()))
                return std::nullopt;
            if (arg == "--db")
                o.db = *v;
            else if (arg == "--seed")
                o.seed = *v;
            else if (arg == "--cert")
                o.cert = *v;
            else if (arg == "--key")
                o.key = *v;
            else if (arg == "--auth-user")
                o.authUser = *v;
            else if (arg == "--auth-passphrase-file")
                o.passPhraseFile = *v;
            else {
                // The whole text must be a number from 0 to 65535: "80x", "" and "-1" are refused,
                // and 0 asks for a free port.
                char *end = nullptr;
                const long port = std::strtol(v->c_str(), &end, 10);
                if (v->empty() || *end != '\0' || port < 0 || port > 65535) {
                    std::cerr << "statserver: --port needs a number from 0 to 65535\n";
                    return std::nullopt;
                }
                o.port = static_cast<int>(port);
            }
        } else {
            std::cerr << "statserver: unknown argument " << arg << "\n";
            return std::nullopt;
        }
    }
    // Checked after all arguments are read, so the order of the options does not matter.
    if (o.db.empty() || o.seed.empty()) {
        std::cerr << "statserver: --db and --seed are required\n";
        return std::nullopt;
    }
    // Both options or neither: the HTTPS server needs the pair.
    if (o.cert.empty() != o.key.empty()) {
        std::cerr << "statserver: --cert and --key go together\n";
        return std::nullopt;
    }
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace statserver;

    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << Usage;
        return 2;
    }

    // SIGINT and SIGTERM are taken by a thread of our own (below); every other
    // thread, the server's pool included, inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before any thread is created, since each new thread takes the mask of the
    // thread that creates it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a socket the client has closed returns an error instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);

    if (!std::filesystem::is_directory(options->seed)) {
        std::cerr << "statserver: seed folder " << options->seed << " not found\n";
        return 1;
    }
    const SeedSettings seedSettings = ReadSeedSettings(options->seed);
    ServiceSettings settings;
    // Precedence: --auth-user, then the seed settings, then the fixed default name.
    settings.authUser = !options->authUser.empty()       ? options->authUser
                        : !seedSettings.authUser.empty() ? seedSettings.authUser
                                                         : std::string("Ovidor");
    // A pass-phrase file, when given, overrides the pass phrase from the seed settings.
    std::string passPhrase = seedSettings.passPhrase;
    if (!options->passPhraseFile.empty()) {
        try {
            bool worldReadable = false;
            passPhrase = ReadPassPhraseFile(options->passPhraseFile, worldReadable);
            // A file every user can read only draws a warning; the server still starts.
            if (worldReadable)
                std::cerr << "statserver: warning: every user of this machine may read " << options->passPhraseFile
                          << "\n";
        } catch (const SeedError &e) {
            std::cerr << "statserver: " << e.what() << "\n";
            return 1;
        }
    }
    // The server refuses to start when neither source provides a pass phrase.
    if (passPhrase.empty()) {
        std::cerr << "statserver: no pass phrase: give --auth-passphrase-file or [Auth] PassPhrase in "
                  << (std::filesystem::path(options->seed) / "statserver.ini").string() << "\n";
        return 1;
    }
    // The basic-auth password is the lowercase MD5 hex of the pass phrase, not the phrase itself.
    settings.authPassword = Md5Hex(passPhrase);
    settings.control = options->control;

    std::unique_ptr<Store> store;
    try {
        store = std::make_unique<Store>(options->db);
        // Seeds when asked to or when the store has no users yet, as in a new or emptied file;
        // Store::seed replaces all tables in one transaction.
        if (options->reseed || !store->hasUsers()) {
            std::vector<std::string> warnings;
            const SeedData seed = ReadSeed(options->seed, warnings);
            for (const std::string &w : warnings)
                std::cerr << "statserver: " << w << "\n";
            store->seed(seed);
            std::cerr << "statserver: seeded " << options->db << " from " << options->seed << " ("
                      << seed.users.size() << " accounts, " << seed.answers.size() << " answers, " << seed.texts.size()
                      << " texts)\n";
        }
    } catch (const std::exception &e) {
        // Failures in opening the store, reading the seed or seeding all end here with status 1.
        std::cerr << "statserver: " << e.what() << "\n";
        return 1;
    }

    std::unique_ptr<httplib::Server> server;
    if (!options->cert.empty()) {
        // The certificate and key are loaded during construction; is_valid reports whether that
        // worked.
        auto ssl = std::make_unique<httplib::SSLServer>(options->cert.c_str(), options->key.c_str());
        if (!ssl->is_valid()) {
            std::cerr << "statserver: cannot load certificate " << options->cert << " and key " << options->key << "\n";
            return 1;
        }
        server = std::move(ssl);
        settings.scheme = "https";
    } else {
        server = std::make_unique<httplib::Server>();
        settings.scheme = "http";
    }

    // Requests are served by 32 worker threads; the store still runs their database work one at a
    // time under its own lock.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(1000);
    // Idle keep-alive connections close after 5 s, longer than the 1.5 s the stop thread waits.
    server->set_keep_alive_timeout(5);
    server->set_read_timeout(30);
    server->set_write_timeout(30);
    server->set_payload_max_length(MaxBody);
    if (options->verbose) {
        // Logs the method, path and status of each request.
        server->set_logger([](const httplib::Request &req, const httplib::Response &res) {
            // The query holds the user's key: it is left out.
            std::fprintf(stderr, "statserver: %s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }
    // Any exception that escapes a handler is logged with method and path and answered with a
    // plain 500, so its message never reaches the client.
    server->set_exception_handler([](const httplib::Request &req, httplib::Response &res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "statserver: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), what.c_str());
        res.status = 500;
        res.set_content("internal error", "text/plain; charset=utf-8");
    });

    int port = options->port;
    // With port 0 the library picks a free loopback port and returns it; a result of 0 or less
    // means binding failed.
    if (port == 0) {
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            std::cerr << "statserver: cannot bind a loopback port\n";
            return 1;
        }
    } else if (!server->bind_to_port("127.0.0.1", port)) {
        std::cerr << "statserver: cannot bind 127.0.0.1:" << port << "\n";
        return 1;
    }
    // The real port is stored before the Service is built from settings.
    settings.port = port;

    // service refers to *store and lives until main returns, after the server has stopped.
    Service service(*store, settings);
    auto handler = [&service](const httplib::Request &req, httplib::Response &res) { service.handle(req, res); };
    // Every path goes to one handler; Service::handle does the routing.
    server->Get(".*", handler);
    // POST bodies are read here: left to the library, every form body over
    // 8 KB would be refused with 413 (a limit built into it, whatever the
    // payload limit above), and with it every upload of more than about two
    // hundred answers.
    server->Post(".*", [&service](const httplib::Request &req, httplib::Response &res,
                                  const httplib::ContentReader &read) {
        // req is const, so the body is collected into a copy, and the service receives that copy.
        httplib::Request withBody = req;
        const bool whole =
            req.is_multipart_form_data()
                // not a body this server takes (the service says so): read and dropped
                ? read([](const httplib::MultipartFormData &) { return true; },
                       [](const char *, std::size_t) { return true; })
                : read([&withBody](const char *data, std::size_t size) {
                      withBody.body.append(data, size);
                      return true;
                  });
        // A 413 already set on the response is kept; any other incomplete read becomes 400, and
        // the service is not called.
        if (!whole) {
            if (res.status != 413)
                res.status = 400; // the body did not arrive whole
            return;
        }
        // For multipart requests withBody.body stays empty.
        service.handle(withBody, res);
    });
    // PUT, DELETE and PATCH bodies are read by the library itself.
    server->Put(".*", handler);
    server->Delete(".*", handler);
    server->Patch(".*", handler);

    // Flushed at once, because stdout going to a pipe is fully buffered and a caller waiting for
    // this first line would otherwise not see it.
    std::printf("statserver listening on %s://127.0.0.1:%d\n", settings.scheme.c_str(), port);
    std::fflush(stdout);

    // The stop thread: waits for SIGINT/SIGTERM (or for the server to end by
    // itself), stops the server and, should idle keep-alive connections hold it
    // up, ends the process once no store operation is running.
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    // The stop signals stay blocked, and sigwait takes SIGINT or SIGTERM in this thread.
    std::thread stopper([&] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        {
            std::lock_guard guard(doneMutex);
            // done is already set only when the server ended by itself; the signal then came from
            // main's pthread_kill, and nothing is left to stop.
            if (done)
                return;
        }
        std::cerr << "statserver: stopping\n";
        // The service is told first; then server->stop() stops accepting connections and makes
        // listen_after_bind return.
        service.shutdown();
        server->stop();
        std::unique_lock lock(doneMutex);
        // If listen_after_bind has not returned within 1500 ms, for example because keep-alive
        // connections are still open, the store lock is taken so that no store operation is half
        // done. The process then ends with status 0 without running destructors. The lock is still
        // held at exit, so no other thread can start a store operation.
        if (!doneChanged.wait_for(lock, std::chrono::milliseconds(1500), [&] { return done; })) {
            auto storeLock = store->lock();
            std::_Exit(0);
        }
    });

    // Blocks until server->stop() or a failure.
    const bool listened = server->listen_after_bind();
    {
        std::lock_guard guard(doneMutex);
        // done is set under doneMutex so that both the stopper's check and its wait see it.
        done = true;
    }
    doneChanged.notify_all();
    // SIGTERM is blocked here as well, so it stays pending for the stopper and its sigwait
    // returns. If the stopper is already past sigwait, it learns of the end through doneChanged
    // instead.
    pthread_kill(stopper.native_handle(), SIGTERM); // ends the wait when the server ended by itself
    // Joined before returning so that the stopper no longer touches server, service or store when
    // they are destroyed.
    stopper.join();
    // Status 1 when listening failed rather than being stopped.
    return listened ? 0 : 1;
}
