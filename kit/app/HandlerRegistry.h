#pragma once
// The process-wide tokens of handlers. A token is never reused, so a
// messenger holding the token of a deleted handler stays invalid for good.
// Which looper a handler belongs to is recorded here as well, so that
// messengers can check their target without touching the handler.

#include <mutex>
#include <unordered_map>

#include "SupportDefs.h"

class BHandler;

namespace tbx {

class HandlerRegistry {
public:
    static HandlerRegistry& Default();

    int32 Register(BHandler* handler);
    void Unregister(int32 token);
    void SetLooperOf(int32 handlerToken, int32 looperToken);

    // -1 when the handler is gone or belongs to no looper.
    int32 LooperOf(int32 handlerToken) const;
    bool LivesIn(int32 handlerToken, int32 looperToken) const;
    // The handler, if it still exists and belongs to that looper.
    BHandler* Find(int32 handlerToken, int32 looperToken) const;
    BHandler* Find(int32 handlerToken) const;

private:
    struct Record {
        BHandler* handler;
        int32 looperToken;
    };

    mutable std::mutex fMutex;
    std::unordered_map<int32, Record> fHandlers;
    int32 fNextToken = 1;
};

}   // namespace tbx
