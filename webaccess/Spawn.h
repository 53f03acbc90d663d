#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace webaccess {

struct SpawnRequest
{
    std::vector<std::string> argv;            // argv[0] is looked up on PATH
    std::map<std::string, std::string> env;   // set on top of the gateway's environment
    std::vector<std::string> unsetEnv;        // removed from it
    std::string workDir;                      // empty: the gateway's
    int passFd = -1;                          // handed to the child as fd 3
    int stdinFd = -1;                         // its standard input; -1: /dev/null
    bool quiet = true;                        // stdout and stderr to /dev/null
};

// Starts a child in a process group of its own (so that ending it ends what
// it started too), with no other descriptor of the gateway. Returns its pid,
// or -1 with `error` set.
pid_t Spawn(const SpawnRequest &request, std::string &error);

// Sends `signal` to the child's process group.
void SignalGroup(pid_t pid, int signal);

} // namespace webaccess
