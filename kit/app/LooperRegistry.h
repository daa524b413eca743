#pragma once
// The process-wide list of loopers: their ports by token, in creation order,
// and which thread runs which looper.

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "SupportDefs.h"

class BLooper;

namespace tbx {

class LooperPort;

class LooperRegistry {
public:
    static LooperRegistry& Default();

    void Add(int32 token, std::shared_ptr<LooperPort> port);
    void Remove(int32 token);
    // Null when no looper has that token any more.
    std::shared_ptr<LooperPort> PortFor(int32 token) const;

    void BindThread(thread_id thread, BLooper* looper);
    void UnbindLooper(BLooper* looper);
    BLooper* LooperForThread(thread_id thread) const;

    int32 CountLoopers() const;
    BLooper* LooperAt(int32 index) const;

    // The application's looper token (-1 without one): replies to messages
    // that named no reply handler go there.
    void SetApplicationToken(int32 token);
    int32 ApplicationToken() const;

private:
    mutable std::mutex fMutex;
    // Ordered by token, that is by creation.
    std::map<int32, std::shared_ptr<LooperPort>> fPorts;
    std::unordered_map<thread_id, BLooper*> fThreads;
    int32 fApplicationToken = -1;
};

}   // namespace tbx
