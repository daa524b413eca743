/*
 * Checks the form of a MIME type string and keeps it unchanged, with no lookup in a database.
 * SetTo stores the text only if the static IsValid accepts it, so Type has something to return
 * only after a success.
 */
#include "MimeType.h"

#include <cstring>

namespace {

bool is_token_character(char c)
{
    // strchr would also find the terminator, but IsValid passes only characters before it.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::strchr("!#$&-^_.+", c) != nullptr;
}

} // namespace

BMimeType::BMimeType(const char* type)
{
    SetTo(type);
}

status_t BMimeType::SetTo(const char* type)
{
    Unset();
    if (!IsValid(type))
        return fStatus = B_BAD_VALUE;
    fType = type;
    return fStatus = B_OK;
}

void BMimeType::Unset()
{
    fType.clear();
    fStatus = B_NO_INIT;
}

const char* BMimeType::Type() const
{
    return fStatus == B_OK ? fType.c_str() : nullptr;
}

bool BMimeType::IsValid(const char* type)
{
    if (type == nullptr)
        return false;
    size_t length = std::strlen(type);
    if (length == 0 || length >= size_t(B_MIME_TYPE_LENGTH))
        return false;
    size_t slashes = 0;
    size_t partLength = 0;
    for (size_t i = 0; i < length; i++) {
        if (type[i] == '/') {
            // partLength counts the characters since the start or the last slash. "/plain" fails
            // here with 0, "a/b/c" at its second slash.
            if (++slashes > 1 || partLength == 0)
                return false;
            partLength = 0;
        } else if (is_token_character(type[i])) {
            partLength++;
        } else {
            return false;
        }
    }
    // Rejects an empty last part: "text/" ends with 0, while "text" alone ends with 4 and is
    // valid.
    return partLength > 0;
}

status_t BMimeType::GetPreferredApp(char* signature) const
{
    // Leaves an empty string for callers that read the buffer without checking the status.
    if (signature != nullptr)
        signature[0] = '\0';
    return B_ENTRY_NOT_FOUND;
}

status_t BMimeType::GetAppHint(entry_ref*) const
{
    return B_ENTRY_NOT_FOUND;
}
