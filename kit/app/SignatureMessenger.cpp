/*
 * Sends a message to an application found by its signature, over a connection made anew for each
 * call. The message travels behind its length, and the int32 read back becomes the result.
 */
#include "SignatureMessenger.h"

#include <cstring>
#include <vector>

#include "AppSocket.h"
#include "Message.h"

SignatureMessenger::SignatureMessenger(const char* signature)
    : fSignature(signature != nullptr ? signature : "")
{
}

bool SignatureMessenger::IsValid() const
{
    FileDescriptor connection;
    return tbx::app_connect_signature(fSignature.c_str(), &connection) == B_OK;
}

status_t SignatureMessenger::SendMessage(const BMessage* message, bigtime_t timeout) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    // Infinity is kept as it is, since adding the current time would overflow. Otherwise one
    // deadline covers writing and reading: of 1000000 microseconds, a write that takes 700000
    // leaves 300000 for the answer.
    const bigtime_t deadline =
        timeout == B_INFINITE_TIMEOUT ? B_INFINITE_TIMEOUT : system_time() + timeout;
    const ssize_t size = message->FlattenedSize();
    // Checked before connecting, so a message that cannot be sent opens no connection.
    if (size <= 0 || static_cast<size_t>(size) > tbx::kMaxAppFrameSize)
        return B_BAD_VALUE;
    // The length goes in front of the flattened message, in one write.
    std::vector<char> frame(sizeof(uint32) + static_cast<size_t>(size));
    const uint32 length = static_cast<uint32>(size);
    std::memcpy(frame.data(), &length, sizeof(length));
    if (const status_t status = message->Flatten(frame.data() + sizeof(length), size); status != B_OK)
        return status;

    FileDescriptor connection;
    const status_t connected = tbx::app_connect_signature(fSignature.c_str(), &connection);
    // An unknown signature gives the code BMessenger uses for a looper that is gone.
    if (connected == B_ENTRY_NOT_FOUND)
        return B_BAD_PORT_ID;
    if (connected != B_OK)
        return connected;
    if (const status_t status = tbx::app_write_all(connection.Get(), frame.data(), frame.size(), deadline);
        status != B_OK)
        return status;
    int32 answer = B_ERROR;
    if (const status_t status = tbx::app_read_all(connection.Get(), &answer, sizeof(answer), deadline);
        status != B_OK)
        return status;
    return answer;
}

status_t SignatureMessenger::SendMessage(uint32 command, bigtime_t timeout) const
{
    BMessage message(command);
    return SendMessage(&message, timeout);
}
