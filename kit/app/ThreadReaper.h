#pragma once
// A looper that quits from its own thread deletes itself there, and no one is
// left to wait for that thread. It hands its id over here, and the next
// looper that starts or ends waits for it (or the process, when it exits),
// so finished threads do not pile up.

#include <mutex>
#include <vector>

#include "OS.h"

namespace tbx {

class ThreadReaper {
public:
    static ThreadReaper& Default();

    // Called by the ending thread itself, just before it returns.
    void Adopt(thread_id thread);
    // Waits for every adopted thread except the caller.
    void Reap();

private:
    std::mutex fMutex;
    std::vector<thread_id> fThreads;
};

}   // namespace tbx
