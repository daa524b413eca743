#include "MessageFile.h"

#include <algorithm>
#include <vector>

#include <AtomicFile.h>
#include <File.h>

status_t ReadMessageFrom(BPositionIO& input, BMessage* message, off_t maxSize)
{
    message->MakeEmpty();
    // Read in chunks up to one byte past the bound: that tells a file that
    // is too large from one that just fits, without trusting a size the file
    // system reports, and without allocating the bound for a small file.
    constexpr size_t kChunk = 64 * 1024;
    const size_t limit = static_cast<size_t>(maxSize) + 1;
    std::vector<char> bytes;
    size_t filled = 0;
    while (filled < limit) {
        bytes.resize(std::min(limit, filled + kChunk));
        const ssize_t got = input.ReadAt(static_cast<off_t>(filled), bytes.data() + filled,
            bytes.size() - filled);
        if (got < 0)
            return static_cast<status_t>(got);
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (filled >= limit)
        return B_BAD_DATA;
    if (message->Unflatten(bytes.data(), static_cast<ssize_t>(filled)) != B_OK) {
        message->MakeEmpty();
        message->what = 0;
        return B_BAD_DATA;
    }
    return B_OK;
}

status_t ReadMessageFile(const char* path, BMessage* message, off_t maxSize)
{
    BFile file(path, B_READ_ONLY);
    const status_t status = file.InitCheck();
    if (status != B_OK) {
        message->MakeEmpty();
        return status;
    }
    return ReadMessageFrom(file, message, maxSize);
}

status_t WriteMessageFile(const char* path, const BMessage& message)
{
    return atomic_replace_file(path, [&](BPositionIO& output) {
        return message.Flatten(&output);
    });
}
