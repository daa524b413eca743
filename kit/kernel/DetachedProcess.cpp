/*
 * Spawns the program with the caller's environment, then leaves a detached thread waiting for its
 * exit.
 */
#include "DetachedProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "Errors.h"

extern char** environ;

status_t start_detached_process(const std::vector<std::string>& command)
{
    if (command.empty() || command[0].empty())
        return B_BAD_VALUE;
    // argv needs writable, null-terminated strings, so it points into this copy, which must stay
    // unchanged until posix_spawn returns.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t child = -1;
    // The error is the return value; errno is not used.
    const int error = posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return status_from_errno(error);
    // The child's id is captured by value because this function returns long before the wait ends.
    // A signal may interrupt waitpid, hence the retry.
    std::thread([child] {
        int ignored;
        while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return B_OK;
}
