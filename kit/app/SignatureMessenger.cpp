#include "SignatureMessenger.h"

#include "Message.h"

// First stand-in: no application is reachable yet.

SignatureMessenger::SignatureMessenger(const char* signature)
    : fSignature(signature != nullptr ? signature : "")
{
}

bool SignatureMessenger::IsValid() const
{
    return false;
}

status_t SignatureMessenger::SendMessage(const BMessage*, bigtime_t) const
{
    return B_BAD_PORT_ID;
}

status_t SignatureMessenger::SendMessage(uint32 command, bigtime_t timeout) const
{
    BMessage message(command);
    return SendMessage(&message, timeout);
}
