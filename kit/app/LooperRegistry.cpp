/*
 * Keeps ports by token and plain looper pointers by thread, both under one mutex. Lookups hand out
 * a port as a shared_ptr, so it lives on while in use even after Remove. The two tables are
 * cleared separately: Remove drops the port, UnbindLooper the thread entries.
 */
#include "LooperRegistry.h"

#include "LooperPort.h"

namespace tbx {

LooperRegistry& LooperRegistry::Default()
{
    // Never destroyed, like the handler registry.
    static LooperRegistry* instance = new LooperRegistry;
    return *instance;
}

void LooperRegistry::Add(int32 token, std::shared_ptr<LooperPort> port)
{
    std::lock_guard<std::mutex> hold(fMutex);
    fPorts[token] = std::move(port);
}

void LooperRegistry::Remove(int32 token)
{
    // Declared before the lock so that it is destroyed after it: if this was the last reference,
    // the port's destructor runs with the mutex free.
    std::shared_ptr<LooperPort> port;
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fPorts.find(token);
    if (found == fPorts.end())
        return;
    port = std::move(found->second);
    fPorts.erase(found);
}

std::shared_ptr<LooperPort> LooperRegistry::PortFor(int32 token) const
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fPorts.find(token);
    return found != fPorts.end() ? found->second : nullptr;
}

void LooperRegistry::BindThread(thread_id thread, BLooper* looper)
{
    std::lock_guard<std::mutex> hold(fMutex);
    fThreads[thread] = looper;
}

void LooperRegistry::UnbindLooper(BLooper* looper)
{
    std::lock_guard<std::mutex> hold(fMutex);
    for (auto it = fThreads.begin(); it != fThreads.end();) {
        // A looper may be bound under several thread ids, so the walk covers the whole map.
        if (it->second == looper)
            it = fThreads.erase(it);
        else
            ++it;
    }
}

BLooper* LooperRegistry::LooperForThread(thread_id thread) const
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fThreads.find(thread);
    return found != fThreads.end() ? found->second : nullptr;
}

int32 LooperRegistry::CountLoopers() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return static_cast<int32>(fPorts.size());
}

BLooper* LooperRegistry::LooperAt(int32 index) const
{
    // The reference taken under the lock keeps the port alive while Owner() runs without it. With
    // tokens 3, 7 and 9, index 1 gives token 7's port.
    std::shared_ptr<LooperPort> port;
    {
        std::lock_guard<std::mutex> hold(fMutex);
        if (index < 0 || index >= static_cast<int32>(fPorts.size()))
            return nullptr;
        auto it = fPorts.begin();
        std::advance(it, index);
        port = it->second;
    }
    return port->Owner();
}

void LooperRegistry::SetApplicationToken(int32 token)
{
    std::lock_guard<std::mutex> hold(fMutex);
    fApplicationToken = token;
}

int32 LooperRegistry::ApplicationToken() const
{
    std::lock_guard<std::mutex> hold(fMutex);
    return fApplicationToken;
}

}   // namespace tbx
