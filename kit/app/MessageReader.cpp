/*
 * Parses a flattened message from memory into a message body, moving one position forward through
 * the input. Read checks the header and then the outermost body; bodies read fields, fields read
 * values, and a message value leads back to ReadBody one level deeper. Input is consumed through
 * Take, which refuses to pass the current end. After an error the body may hold fields already
 * read, so the caller must discard it.
 */
#include "MessageReader.h"

#include <cstring>

#include "MessageFormat.h"
#include "MessageTypes.h"
#include "NestedMessage.h"
#include "TypeConstants.h"

namespace tbx {

MessageReader::MessageReader(const char* data, size_t size) : fPosition(data), fEnd(data + size)
{
}

status_t MessageReader::CheckHeader(const char* data, size_t size)
{
    // The size is tested first so that neither the comparison nor the version read below goes past
    // the input.
    if (size < flat::kHeaderSize || std::memcmp(data, flat::kMagic, sizeof(flat::kMagic)) != 0)
        return B_BAD_DATA;
    // Minor revisions keep what a reader of the same major version can read.
    if (flat::ReadLE16(data + 4) != flat::kMajorVersion)
        return B_UNSUPPORTED;
    return B_OK;
}

status_t MessageReader::Read(uint32* what, MessageBody* body)
{
    status_t status = CheckHeader(fPosition, Remaining());
    if (status != B_OK)
        return status;
    // The header occurs once; nested messages begin directly with their `what`.
    fPosition += flat::kHeaderSize;
    status = ReadBody(what, body, 0);
    if (status != B_OK)
        return status;
    // Bytes left over after the last field make the input invalid.
    return fPosition == fEnd ? B_OK : B_BAD_DATA;
}

status_t MessageReader::ReadBody(uint32* what, MessageBody* body, int32 depth)
{
    // The outermost body has depth 0, so depth 64 is still read and 65 is refused. This bounds the
    // recursion.
    if (depth > flat::kMaxDepth)
        return B_BAD_DATA;
    uint32 fieldCount = 0;
    if (!Take32(what) || !Take32(&fieldCount))
        return B_BAD_DATA;
    // Every field takes bytes of its own, so a huge count merely runs out
    // of input; nothing is reserved for it.
    for (uint32 i = 0; i < fieldCount; i++) {
        status_t status = ReadField(body, depth);
        if (status != B_OK)
            return status;
    }
    return B_OK;
}

status_t MessageReader::ReadField(MessageBody* body, int32 depth)
{
    uint32 type = 0;
    uint8 flags = 0;
    uint8 nameLength = 0;
    const char* name = nullptr;
    uint32 count = 0;
    // The order of these calls is the stored layout: type, flags, name length, name, value count.
    // Evaluation stops at the first failure, so unset values are not used.
    if (!Take32(&type) || !Take8(&flags) || !Take8(&nameLength) || !Take(nameLength, &name)
        || !Take32(&count))
        return B_BAD_DATA;
    std::string_view nameView(name, nameLength);
    // The duplicate check upholds the unique name that MessageBody::Add requires, and the count
    // check the rule that a field has at least one value.
    if (!IsStorableType(type) || IsProcessLocal(type) || (flags & ~flat::kKnownFlags) != 0
        || nameLength == 0 || HasNul(nameView) || count == 0 || body->Find(nameView) != nullptr)
        return B_BAD_DATA;

    // A type with a known size must carry the fixed-size flag, B_RAW_TYPE may go either way, and
    // other types must not carry it.
    bool fixed = (flags & flat::kFlagFixedSize) != 0;
    size_t typeSize = FixedSizeOf(type);
    bool mayBeFixed = typeSize != 0 || type == B_RAW_TYPE;
    bool mayBeVariable = typeSize == 0;
    if ((fixed && !mayBeFixed) || (!fixed && !mayBeVariable))
        return B_BAD_DATA;

    if (!fixed) {
        MessageField& field
            = body->Add(std::make_unique<MessageField>(std::string(nameView), type, 0));
        return ReadVariableValues(&field, count, depth);
    }
    uint32 itemSize = 0;
    // Raw data may declare any item size but zero, which would mark the field as variable; other
    // types must declare exactly their own size.
    if (!Take32(&itemSize) || itemSize == 0 || (typeSize != 0 && itemSize != typeSize))
        return B_BAD_DATA;
    MessageField& field
        = body->Add(std::make_unique<MessageField>(std::string(nameView), type, itemSize));
    return ReadFixedValues(&field, count);
}

status_t MessageReader::ReadFixedValues(MessageField* field, uint32 count)
{
    // The product needs 64 bits: 0x80000000 values of 8 bytes would wrap to 0 in 32 bits and pass
    // the check below.
    uint64 total = static_cast<uint64>(count) * field->ItemSize();
    if (total > Remaining())
        return B_BAD_DATA;
    const char* data = nullptr;
    // Cannot fail, since the total was just compared with what remains.
    Take(static_cast<size_t>(total), &data);
    char* values = field->GrowFixed(count);
    std::memcpy(values, data, static_cast<size_t>(total));
    // Conversion works on the copy in the field, so the input stays unchanged.
    flat::ConvertWords(values, static_cast<size_t>(total), WordSizeOf(field->Type()));
    if (field->Type() == B_BOOL_TYPE) {
        for (uint32 i = 0; i < count; i++) {
            if (CheckValue(B_BOOL_TYPE, values + i, 1) != B_OK)
                return B_BAD_DATA;
        }
    }
    return B_OK;
}

status_t MessageReader::ReadVariableValues(MessageField* field, uint32 count, int32 depth)
{
    // Each value needs at least its 4-byte length.
    if (count > Remaining() / 4)
        return B_BAD_DATA;
    // Safe to reserve only after the check above, which ties the count to the bytes really
    // present.
    field->ReserveVariable(count);
    for (uint32 i = 0; i < count; i++) {
        uint32 length = 0;
        if (!Take32(&length) || length > Remaining())
            return B_BAD_DATA;
        if (field->HoldsMessages()) {
            status_t status = ReadMessageValue(field, length, depth);
            if (status != B_OK)
                return status;
            continue;
        }
        const char* data = nullptr;
        Take(length, &data);
        if (CheckValue(field->Type(), data, length) != B_OK)
            return B_BAD_DATA;
        field->AddBytes(data, length);
    }
    return B_OK;
}

// A nested message must fill exactly the length given for it.
status_t MessageReader::ReadMessageValue(MessageField* field, size_t length, int32 depth)
{
    const char* outerEnd = fEnd;
    // Narrowing the end makes Take stop at the nested message's last byte, so its fields cannot
    // read into the values that follow.
    fEnd = fPosition + length;
    auto message = std::make_unique<NestedMessage>();
    status_t status = ReadBody(&message->what, &message->body, depth + 1);
    // Must be taken before the outer end is restored, which in turn comes before any return so
    // that reading can go on behind this value.
    bool exact = fPosition == fEnd;
    fEnd = outerEnd;
    if (status != B_OK)
        return status;
    if (!exact)
        return B_BAD_DATA;
    field->AddMessage(std::move(message));
    return B_OK;
}

bool MessageReader::Take(size_t size, const char** data)
{
    // Comparing sizes avoids forming a pointer beyond the input. On failure neither the position
    // nor `*data` changes.
    if (size > Remaining())
        return false;
    *data = fPosition;
    fPosition += size;
    return true;
}

bool MessageReader::Take8(uint8* value)
{
    const char* data = nullptr;
    if (!Take(1, &data))
        return false;
    *value = static_cast<uint8>(*data);
    return true;
}

bool MessageReader::Take32(uint32* value)
{
    const char* data = nullptr;
    if (!Take(4, &data))
        return false;
    *value = flat::ReadLE32(data);
    return true;
}

}   // namespace tbx
