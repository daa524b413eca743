#include "ThreadReaper.h"

#include <cstdlib>

namespace tbx {

ThreadReaper& ThreadReaper::Default()
{
    // Never destroyed; what is left at exit is waited for then.
    static ThreadReaper* instance = [] {
        auto* reaper = new ThreadReaper;
        std::atexit([] { Default().Reap(); });
        return reaper;
    }();
    return *instance;
}

void ThreadReaper::Adopt(thread_id thread)
{
    std::lock_guard<std::mutex> hold(fMutex);
    fThreads.push_back(thread);
}

void ThreadReaper::Reap()
{
    thread_id self = find_thread(nullptr);
    std::vector<thread_id> finished;
    {
        std::lock_guard<std::mutex> hold(fMutex);
        for (auto it = fThreads.begin(); it != fThreads.end();) {
            if (*it == self) {
                ++it;
                continue;
            }
            finished.push_back(*it);
            it = fThreads.erase(it);
        }
    }
    // Each of them has nothing left to do but return.
    for (thread_id thread : finished)
        wait_for_thread(thread, nullptr);
}

}   // namespace tbx
