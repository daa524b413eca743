#pragma once
// Acting as an ordinary user in a test, also when the tests run as root.

#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

// Runs `work` in a thread of its own that acts as the user "nobody" when the
// test runs as root (whom no permission bit keeps out), else as the test's
// own user. False when that thread could not become "nobody".
template <typename Work>
bool run_as_ordinary_user(Work work)
{
    bool switched = true;
    std::thread worker([&] {
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            // The raw system call changes this thread's credentials only;
            // the C library's setresuid would change every thread's. The
            // saved id stays root, so that the thread can change back.
            if (nobody == nullptr
                || syscall(SYS_setresuid, nobody->pw_uid, nobody->pw_uid, 0) != 0) {
                switched = false;
                return;
            }
            work();
            syscall(SYS_setresuid, 0, 0, 0);
            return;
        }
        work();
    });
    worker.join();
    return switched;
}
