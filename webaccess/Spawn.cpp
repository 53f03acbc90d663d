/*
 * Starts external programs through posix_spawnp with a prepared environment, chosen standard
 * descriptors and a process group of their own, and later signals such a group by its leader's
 * pid. Spawn builds all strings first because the argv and envp pointer arrays point into them and
 * must stay valid until posix_spawnp returns.
 */
#include "Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

extern char **environ;

namespace webaccess {

pid_t Spawn(const SpawnRequest &request, std::string &error)
{
    if (request.argv.empty()) {
        error = "nothing to start";
        return -1;
    }
    std::vector<std::string> envStrings;
    // Names to drop from the inherited environment: the unset ones and those env overrides, so an
    // inherited DISPLAY=:0 with env DISPLAY=:5 leaves only DISPLAY=:5.
    std::set<std::string> replaced(request.unsetEnv.begin(), request.unsetEnv.end());
    for (const auto &[name, value] : request.env)
        replaced.insert(name);
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!replaced.count(entry.substr(0, entry.find('='))))
            envStrings.push_back(entry);
    }
    for (const auto &[name, value] : request.env)
        envStrings.push_back(name + "=" + value);

    std::vector<char *> argv, envp;
    for (const std::string &a : request.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : envStrings)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (request.stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, request.stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (request.quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        // The child's stdout joins the gateway's stderr, leaving the gateway's stdout for its own
        // line.
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
    }
    int firstClosed = 3;
    if (request.passFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, request.passFd, 3);
        firstClosed = 4;
    }
    // Closes every descriptor from 3 (or 4 after a passed one) upward, so the child gets none of
    // the gateway's sockets or pipes.
    posix_spawn_file_actions_addclosefrom_np(&actions, firstClosed);
    if (!request.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.workDir.c_str());
    // A fresh process group, default signal handling and an empty mask.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setpgroup(&attr, 0);
    // Ignored handlers and the signal mask survive exec, and the gateway ignores SIGPIPE and
    // blocks SIGINT and SIGTERM; resetting both lets SignalGroup's SIGTERM reach children.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number rather than setting errno.
    if (rc != 0) {
        error = request.argv.front() + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

void SignalGroup(pid_t pid, int signal)
{
    // Process group 0 at spawn made the child's pid its group id, hence -pid; the guard keeps
    // kill(0, ...) from signalling the gateway's own group.
    if (pid > 0)
        ::kill(-pid, signal);
}

} // namespace webaccess
