/*
 * Passes commands from the threads that post them to the one that calls RunPosted and then
 * EndPass. fRunning stays true from Post until EndPass finds the queue empty, so WaitIdle also
 * sees commands already taken out.
 */
#include "CommandQueue.h"

#include <algorithm>
#include <chrono>

#include "OS.h"

CommandQueue::CommandQueue(std::function<void()> wake)
    : fWake(std::move(wake))
{
}

void CommandQueue::Post(Command command)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fQueue.push_back(std::move(command));
        fRunning = true;
    }
    fWake();
}

void CommandQueue::Quit()
{
    std::lock_guard<std::mutex> guard(fLock);
    fQuit = true;
}

void CommandQueue::RunPosted()
{
    std::deque<Command> batch;
    {
        std::lock_guard<std::mutex> guard(fLock);
        batch.swap(fQueue);
        if (!batch.empty())
            fRunning = true;
    }
    // Run without the lock, so a command may itself call Post.
    for (Command& command : batch) {
        command();
        fHandled++;
    }
}

bool CommandQueue::EndPass(bool* more)
{
    std::lock_guard<std::mutex> guard(fLock);
    if (fQuit)
        return false;
    *more = !fQueue.empty();
    if (!*more) {
        fRunning = false;
        fIdle.notify_all();
    }
    return true;
}

bool CommandQueue::WaitIdle(bigtime_t deadline, const std::function<bool()>& busyElsewhere)
{
    std::unique_lock<std::mutex> guard(fLock);
    while (!fQueue.empty() || fRunning || busyElsewhere()) {
        bigtime_t left = deadline - system_time();
        if (left <= 0)
            return false;
        // A change in busyElsewhere does not signal fIdle, so waits are cut to 10 ms. It is called
        // with fLock held and must not use this queue.
        fIdle.wait_for(guard, std::chrono::microseconds(std::min<bigtime_t>(left, 10000)));
    }
    return true;
}
