// The message's messenger values and its return address. They live apart
// from the rest of the message so that code which only stores, flattens or
// reads messages does not need the messenger and looper machinery.

#include <cstring>

#include "Message.h"
#include "Messenger.h"

namespace {

// A messenger is stored as its two tokens, in host order: it never leaves
// this process.
struct StoredMessenger {
    int32 looperToken;
    int32 handlerToken;
};

StoredMessenger Store(const BMessenger& messenger)
{
    return StoredMessenger{messenger.LooperToken(), messenger.HandlerToken()};
}

}   // namespace

status_t BMessage::AddMessenger(const char* name, const BMessenger& value)
{
    StoredMessenger stored = Store(value);
    return AddData(name, B_MESSENGER_TYPE, &stored, sizeof(stored));
}

status_t BMessage::FindMessenger(const char* name, BMessenger* value) const
{
    return FindMessenger(name, 0, value);
}

status_t BMessage::FindMessenger(const char* name, int32 index, BMessenger* value) const
{
    if (value == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t size = 0;
    status_t status = FindData(name, B_MESSENGER_TYPE, index, &data, &size);
    if (status != B_OK)
        return status;
    StoredMessenger stored;
    std::memcpy(&stored, data, sizeof(stored));
    *value = BMessenger::FromTokens(stored.looperToken, stored.handlerToken);
    return B_OK;
}

status_t BMessage::ReplaceMessenger(const char* name, const BMessenger& value)
{
    StoredMessenger stored = Store(value);
    return ReplaceData(name, B_MESSENGER_TYPE, 0, &stored, sizeof(stored));
}

bool BMessage::HasMessenger(const char* name, int32 index) const
{
    return HasData(name, B_MESSENGER_TYPE, index);
}

BMessenger BMessage::ReturnAddress() const
{
    const Delivery& delivery = DeliveryInfo();
    return BMessenger::FromTokens(delivery.replyLooperToken, delivery.replyHandlerToken);
}
