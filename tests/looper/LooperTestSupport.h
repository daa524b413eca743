#pragma once
// Helpers shared by the looper tests: a thread-safe record of received
// messages that can be waited for with a bound, loopers and handlers that
// fill it, and a guard that quits a looper when a test ends, also on failure.

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include "BoundedWait.h"

namespace looper_test {

inline constexpr bigtime_t kPatience = 5'000'000;   // bound of every wait

struct Received {
    uint32 what;
    int32 value;           // the message's "value" field, or -1
    bigtime_t when;        // system_time() at dispatch
    thread_id thread;      // the dispatching thread
    bool isReply;
};

class Record {
public:
    void Add(const BMessage* message)
    {
        Received entry{message->what, message->GetInt32("value", -1), system_time(),
            find_thread(nullptr), message->IsReply()};
        std::lock_guard<std::mutex> hold(fMutex);
        fEntries.push_back(entry);
        fChanged.notify_all();
    }

    // True once at least `count` messages arrived, false after `timeout`.
    bool WaitFor(size_t count, bigtime_t timeout = kPatience)
    {
        std::unique_lock<std::mutex> hold(fMutex);
        return fChanged.wait_for(hold, std::chrono::microseconds(timeout),
            [&] { return fEntries.size() >= count; });
    }

    std::vector<Received> Entries() const
    {
        std::lock_guard<std::mutex> hold(fMutex);
        return fEntries;
    }

    std::vector<uint32> Whats() const
    {
        std::vector<uint32> whats;
        for (const Received& entry : Entries())
            whats.push_back(entry.what);
        return whats;
    }

    size_t Count() const
    {
        std::lock_guard<std::mutex> hold(fMutex);
        return fEntries.size();
    }

private:
    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    std::vector<Received> fEntries;
};

using Reaction = std::function<void(BMessage*)>;

// Records every message, then runs its reaction (if any).
class RecordingHandler : public BHandler {
public:
    RecordingHandler(const char* name, Record& record, Reaction reaction = nullptr)
        : BHandler(name), fRecord(record), fReaction(std::move(reaction)) {}

    void MessageReceived(BMessage* message) override
    {
        fRecord.Add(message);
        if (fReaction)
            fReaction(message);
    }

private:
    Record& fRecord;
    Reaction fReaction;
};

// What a test needs to know about a looper that may delete itself.
struct Lifetime {
    std::atomic<bool> destroyed{false};
    std::atomic<thread_id> destroyedIn{B_ERROR};
};

class RecordingLooper : public BLooper {
public:
    RecordingLooper(const char* name, Record& record, Reaction reaction = nullptr,
        int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY,
        std::shared_ptr<Lifetime> lifetime = nullptr)
        : BLooper(name, B_NORMAL_PRIORITY, capacity),
          fRecord(record),
          fReaction(std::move(reaction)),
          fLifetime(std::move(lifetime)) {}

    ~RecordingLooper() override
    {
        if (fLifetime != nullptr) {
            fLifetime->destroyedIn = find_thread(nullptr);
            fLifetime->destroyed = true;
        }
    }

    void MessageReceived(BMessage* message) override
    {
        fRecord.Add(message);
        if (fReaction)
            fReaction(message);
    }

    bool QuitRequested() override { return allowQuit.load(); }

    std::atomic<bool> allowQuit{true};

private:
    Record& fRecord;
    Reaction fReaction;
    std::shared_ptr<Lifetime> fLifetime;
};

// Quits a looper at the end of a scope; Release() when the test quit it.
template<typename T>
class LooperGuard {
public:
    explicit LooperGuard(T* looper) : fLooper(looper) {}
    ~LooperGuard()
    {
        if (fLooper != nullptr && fLooper->Lock())
            fLooper->Quit();
    }
    LooperGuard(const LooperGuard&) = delete;
    LooperGuard& operator=(const LooperGuard&) = delete;

    T* operator->() const { return fLooper; }
    T* Get() const { return fLooper; }
    T* Release()
    {
        T* looper = fLooper;
        fLooper = nullptr;
        return looper;
    }

private:
    T* fLooper;
};

// The names the system shows for this process's threads.
inline std::multiset<std::string> thread_names()
{
    std::multiset<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return names;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name))
            names.insert(name);
    }
    closedir(tasks);
    return names;
}

inline BMessage make_message(uint32 what, int32 value)
{
    BMessage message(what);
    message.AddInt32("value", value);
    return message;
}

}   // namespace looper_test
