/*
 * Flattens a message in two passes. ComputeSize walks the fields without writing and refuses a
 * message that is nested too deep or too large; Write then fills a buffer of exactly that size,
 * with WriteBody recursing into nested messages. Put, Put8 and Put32 advance fPosition without a
 * bounds check, so the body must not change between the passes, and both must skip the same
 * process-local fields.
 */
#include "MessageWriter.h"

#include <cassert>
#include <cstring>

#include "MessageFormat.h"
#include "MessageTypes.h"
#include "NestedMessage.h"

namespace tbx {

namespace {

// type, flags, name length, count
constexpr uint64 kFieldHeaderSize = 4 + 1 + 1 + 4;
constexpr uint64 kBodyHeaderSize = 4 + 4;   // what, field count

}   // namespace

status_t MessageWriter::ComputeSize(const MessageBody& body, size_t* size)
{
    uint64 total = 0;
    if (!BodySize(body, 0, &total))
        return B_BAD_VALUE;
    total += flat::kHeaderSize;
    // BodySize lets the body alone reach the maximum, so the total with the header needs its own
    // check.
    if (total > flat::kMaxSize)
        return B_BAD_VALUE;
    *size = static_cast<size_t>(total);
    return B_OK;
}

void MessageWriter::Write(uint32 what, const MessageBody& body, char* buffer, size_t size)
{
    MessageWriter writer(buffer);
    writer.Put(flat::kMagic, sizeof(flat::kMagic));
    char version[4];
    flat::WriteLE16(version, flat::kMajorVersion);
    flat::WriteLE16(version + 2, flat::kMinorVersion);
    writer.Put(version, sizeof(version));
    writer.WriteBody(what, body);
    assert(writer.fPosition == buffer + size);
    (void)size;
}

// Sizes add up in 64 bits and stop growing past the maximum, so no sum can
// wrap around whatever the message holds.
bool MessageWriter::BodySize(const MessageBody& body, int32 depth, uint64* size)
{
    // The outermost body has depth 0, so kMaxDepth levels may nest inside it.
    if (depth > flat::kMaxDepth)
        return false;
    uint64 total = kBodyHeaderSize;
    for (int32 i = 0; i < body.CountFields(); i++) {
        const MessageField& field = body.FieldAt(i);
        if (IsProcessLocal(field.Type()))
            continue;
        bool ok = true;
        total += FieldSize(field, depth, &ok);
        if (!ok || total > flat::kMaxSize)
            return false;
    }
    *size = total;
    return true;
}

uint64 MessageWriter::FieldSize(const MessageField& field, int32 depth, bool* ok)
{
    uint64 total = kFieldHeaderSize + field.Name().size();
    int32 count = field.CountItems();
    // The extra 4 bytes hold the item size, written once for the whole field. Three 4-byte values
    // under a 4-byte name take 10 + 4 + 4 + 12 = 30 bytes.
    if (field.IsFixedSize())
        return total + 4 + static_cast<uint64>(count) * field.ItemSize();
    for (int32 i = 0; i < count && total <= flat::kMaxSize; i++) {
        uint64 valueSize = 0;
        if (field.HoldsMessages()) {
            if (!BodySize(field.MessageAt(i).body, depth + 1, &valueSize)) {
                *ok = false;
                return 0;
            }
        } else {
            size_t size = 0;
            field.BytesAt(i, &size);
            valueSize = size;
        }
        total += 4 + valueSize;
    }
    return total;
}

void MessageWriter::WriteBody(uint32 what, const MessageBody& body)
{
    Put32(what);
    // The count stands before the fields, so those to be written are counted first; CountFields
    // would include the process-local ones left out below.
    uint32 written = 0;
    for (int32 i = 0; i < body.CountFields(); i++) {
        if (!IsProcessLocal(body.FieldAt(i).Type()))
            written++;
    }
    Put32(written);
    for (int32 i = 0; i < body.CountFields(); i++) {
        if (!IsProcessLocal(body.FieldAt(i).Type()))
            WriteField(body.FieldAt(i));
    }
}

void MessageWriter::WriteField(const MessageField& field)
{
    Put32(field.Type());
    Put8(field.IsFixedSize() ? flat::kFlagFixedSize : 0);
    Put8(static_cast<uint8>(field.Name().size()));
    Put(field.Name().data(), field.Name().size());
    Put32(static_cast<uint32>(field.CountItems()));
    if (field.IsFixedSize())
        WriteFixedValues(field);
    else
        WriteVariableValues(field);
}

void MessageWriter::WriteFixedValues(const MessageField& field)
{
    Put32(static_cast<uint32>(field.ItemSize()));
    size_t size = 0;
    // Relies on the values lying back to back, so that one copy takes them all. Words are
    // converted in the buffer, which leaves the message's own values unchanged.
    const char* first = field.BytesAt(0, &size);
    size_t total = size * field.CountItems();
    char* destination = fPosition;
    Put(first, total);
    flat::ConvertWords(destination, total, WordSizeOf(field.Type()));
}

void MessageWriter::WriteVariableValues(const MessageField& field)
{
    for (int32 i = 0; i < field.CountItems(); i++) {
        // A nested body's length is not known yet, so a 0 holds the place and is patched below.
        // The length leaves out its own 4 bytes: a 3-byte value stores 3 and takes up 7.
        char* lengthSlot = fPosition;
        Put32(0);
        char* start = fPosition;
        if (field.HoldsMessages()) {
            const NestedMessage& message = field.MessageAt(i);
            WriteBody(message.what, message.body);
        } else {
            size_t size = 0;
            const char* data = field.BytesAt(i, &size);
            Put(data, size);
        }
        flat::WriteLE32(lengthSlot, static_cast<uint32>(fPosition - start));
    }
}

void MessageWriter::Put(const void* data, size_t size)
{
    // Empty data may come with a null pointer, which memcpy does not accept even for size 0.
    if (size > 0)
        std::memcpy(fPosition, data, size);
    fPosition += size;
}

void MessageWriter::Put8(uint8 value)
{
    *fPosition++ = static_cast<char>(value);
}

void MessageWriter::Put32(uint32 value)
{
    flat::WriteLE32(fPosition, value);
    fPosition += 4;
}

}   // namespace tbx
