#pragma once
// The one road every message takes into a looper's queue: messengers,
// loopers, replies and message runners all post through here. The message
// is copied and the copy gets the given delivery record; the caller's
// message is never changed.

#include <memory>

#include "Message.h"
#include "SupportDefs.h"

namespace tbx {

class MessageDelivery {
public:
    // B_BAD_PORT_ID when the looper is gone, B_BAD_HANDLER when the handler
    // is gone or lives elsewhere, B_WOULD_BLOCK / B_TIMED_OUT for a full
    // queue (see LooperPort::Post).
    static status_t Post(int32 looperToken, int32 handlerToken, const BMessage& message,
        const BMessage::Delivery& delivery, bigtime_t roomTimeout = -1);

    // Posts with a reply slot and waits for the answer. A target looper run
    // by the calling thread answers B_MESSAGE_TO_SELF at once.
    static status_t PostAndWait(int32 looperToken, int32 handlerToken, const BMessage& message,
        BMessage::Delivery delivery, BMessage* reply, bigtime_t roomTimeout,
        bigtime_t replyTimeout);

    // The delivery record of a message that goes out as a plain post, with
    // replies to the given looper and handler tokens; without a looper,
    // replies go to the application.
    static BMessage::Delivery Outgoing(int32 replyLooperToken, int32 replyHandlerToken);
};

}   // namespace tbx
