// Feeds arbitrary bytes to BMessage::Unflatten, from a buffer and from a
// stream. Besides crashes and sanitizer reports it fails on:
// - a failed read that leaves anything in the message;
// - a read from a stream that differs from the read from the buffer;
// - an accepted input that does not flatten back to exactly its own bytes
//   (the form has one way to write each message; only the minor version,
//   which any reader accepts, is written as the writer's own).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DataIO.h"
#include "Message.h"

namespace {

class InputStream : public BDataIO {
public:
    InputStream(const char* data, size_t size) : fData(data), fSize(size) {}

    // Odd-sized pieces, as a pipe or a slow file would hand them out.
    ssize_t Read(void* buffer, size_t size) override
    {
        size_t n = std::min({size, fSize - fPosition, size_t(1000)});
        std::memcpy(buffer, fData + fPosition, n);
        fPosition += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

private:
    const char* fData;
    size_t fSize;
    size_t fPosition = 0;
};

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "message fuzzer: %s\n", what);
        std::abort();
    }
}

// Walks every value through the reading API, nested messages included.
void ReadEverything(const BMessage& message)
{
    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
        for (int32 j = 0; j < count; j++) {
            if (type == B_MESSAGE_TYPE) {
                BMessage nested;
                Check(message.FindMessage(name, j, &nested) == B_OK, "nested message not found");
                ReadEverything(nested);
            } else if (type == B_REF_TYPE) {
                entry_ref ref;
                Check(message.FindRef(name, j, &ref) == B_OK, "ref not found");
            } else {
                const void* data = nullptr;
                ssize_t size = 0;
                Check(message.FindData(name, type, j, &data, &size) == B_OK, "value not found");
            }
        }
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    BMessage message;
    status_t status = message.Unflatten(bytes, static_cast<ssize_t>(size));

    InputStream stream(bytes, size);
    BMessage streamed;
    Check(streamed.Unflatten(&stream) == status, "stream and buffer disagree");

    if (status != B_OK) {
        Check(message.what == 0 && message.IsEmpty(), "failed read left data behind");
        Check(streamed.what == 0 && streamed.IsEmpty(), "failed stream read left data behind");
        return 0;
    }

    ReadEverything(message);
    BMessage copy(message);
    ReadEverything(copy);

    ssize_t flatSize = message.FlattenedSize();
    Check(flatSize == static_cast<ssize_t>(size), "flattened size differs from the input");
    std::vector<char> again(size);
    Check(message.Flatten(again.data(), flatSize) == B_OK, "accepted message does not flatten");
    Check(std::memcmp(again.data(), bytes, 6) == 0, "header differs");
    Check(std::memcmp(again.data() + 8, bytes + 8, size - 8) == 0, "flattened bytes differ");
    std::vector<char> fromStream(size);
    Check(streamed.Flatten(fromStream.data(), flatSize) == B_OK
            && fromStream == again,
        "streamed message differs");
    return 0;
}
