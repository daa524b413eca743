/*
 * Maps the token of each live handler to its address and its looper's token, which is -1 while it
 * has none. BHandler registers in its constructor, records its looper in SetLooper() and
 * unregisters in its destructor. Posting and dispatching look handlers up here, under one mutex
 * held for a single lookup or change.
 */
#include "HandlerRegistry.h"

namespace tbx {

HandlerRegistry& HandlerRegistry::Default()
{
    // Never destroyed: handlers with static storage may outlive any order
    // of destruction we could pick.
    static HandlerRegistry* instance = new HandlerRegistry;
    return *instance;
}

int32 HandlerRegistry::Register(BHandler* handler)
{
    std::lock_guard<std::mutex> hold(fMutex);
    int32 token = fNextToken++;
    fHandlers.emplace(token, Record{handler, -1});
    return token;
}

void HandlerRegistry::Unregister(int32 token)
{
    std::lock_guard<std::mutex> hold(fMutex);
    fHandlers.erase(token);
}

void HandlerRegistry::SetLooperOf(int32 handlerToken, int32 looperToken)
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fHandlers.find(handlerToken);
    if (found != fHandlers.end())
        found->second.looperToken = looperToken;
}

int32 HandlerRegistry::LooperOf(int32 handlerToken) const
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fHandlers.find(handlerToken);
    return found != fHandlers.end() ? found->second.looperToken : -1;
}

bool HandlerRegistry::LivesIn(int32 handlerToken, int32 looperToken) const
{
    // LooperOf() answers -1 for a missing or unattached handler, so without the first test a
    // looper token of -1 would match it.
    return looperToken >= 0 && LooperOf(handlerToken) == looperToken;
}

BHandler* HandlerRegistry::Find(int32 handlerToken, int32 looperToken) const
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fHandlers.find(handlerToken);
    if (found == fHandlers.end() || found->second.looperToken != looperToken || looperToken < 0)
        return nullptr;
    // The pointer is used after the mutex is released; BLooper resolves it with the looper locked,
    // which keeps an attached handler's destructor waiting.
    return found->second.handler;
}

BHandler* HandlerRegistry::Find(int32 handlerToken) const
{
    std::lock_guard<std::mutex> hold(fMutex);
    auto found = fHandlers.find(handlerToken);
    return found != fHandlers.end() ? found->second.handler : nullptr;
}

}   // namespace tbx
