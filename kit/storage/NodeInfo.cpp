/*
 * Reads, writes and removes a node's MIME type, kept as a string attribute on the node itself.
 * SetTo keeps the node pointer only if the node is initialised, and the other methods ask
 * InitCheck first, which queries the node again on each call. Types are validated in both
 * directions.
 */
#include "NodeInfo.h"

#include <cstring>

#include "MimeType.h"
#include "Node.h"
#include "TypeConstants.h"

namespace {

constexpr const char* kTypeAttribute = "mime_type";

} // namespace

BNodeInfo::BNodeInfo(BNode* node)
{
    SetTo(node);
}

status_t BNodeInfo::SetTo(BNode* node)
{
    fNode = node != nullptr && node->InitCheck() == B_OK ? node : nullptr;
    return InitCheck();
}

status_t BNodeInfo::InitCheck() const
{
    return fNode != nullptr && fNode->InitCheck() == B_OK ? B_OK : B_NO_INIT;
}

status_t BNodeInfo::GetType(char* type) const
{
    if (type == nullptr)
        return B_BAD_VALUE;
    // From here on a failure leaves the caller with an empty string.
    type[0] = '\0';
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    char buffer[B_MIME_TYPE_LENGTH];
    // One byte is held back for the terminator, so at most 255 bytes are read.
    ssize_t length = fNode->ReadAttr(kTypeAttribute, B_STRING_TYPE, 0, buffer,
        sizeof(buffer) - 1);
    if (length < 0)
        return length == B_BUFFER_OVERFLOW ? B_BAD_DATA : static_cast<status_t>(length);
    buffer[length] = '\0';
    // Some writers store a terminator, some do not; both read the same.
    if (!BMimeType::IsValid(buffer))
        return B_BAD_DATA;
    std::strcpy(type, buffer);
    return B_OK;
}

status_t BNodeInfo::SetType(const char* type)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    status_t status;
    if (type == nullptr || type[0] == '\0') {
        status = fNode->RemoveAttr(kTypeAttribute);
        // Removing a type that is not there counts as success.
        if (status == B_ENTRY_NOT_FOUND)
            status = B_OK;
    } else {
        if (!BMimeType::IsValid(type))
            return B_BAD_VALUE;
        ssize_t written = fNode->WriteAttr(kTypeAttribute, B_STRING_TYPE, 0, type,
            std::strlen(type));
        status = written < 0 ? static_cast<status_t>(written) : B_OK;
    }
    return status == B_UNSUPPORTED ? B_OK : status;
}
