/*
 * Describes the storable field types in one table and validates values against it. The size and
 * storability queries go through Lookup, while CheckValue has its own rules for bools, strings and
 * refs and falls back on the fixed size for the rest. A ref is checked by decoding it, and
 * EncodeRef and DecodeRef apply the same rules to names.
 */
#include "MessageTypes.h"

#include <cstring>

#include "MessageFormat.h"
#include "TypeConstants.h"

namespace tbx {

namespace {

// A fixedSize of 0 marks a variable size. wordSize is the unit of byte-order conversion: a rect is
// 16 bytes in four words of 4, while a color is four single bytes whose order stays.
struct TypeInfo {
    type_code type;
    size_t fixedSize;
    size_t wordSize;
};

constexpr TypeInfo kTypes[] = {
    {B_BOOL_TYPE, 1, 1},
    {B_INT8_TYPE, 1, 1},
    {B_INT16_TYPE, 2, 2},
    {B_INT32_TYPE, 4, 4},
    {B_INT64_TYPE, 8, 8},
    {B_FLOAT_TYPE, 4, 4},
    {B_DOUBLE_TYPE, 8, 8},
    {B_POINT_TYPE, 8, 4},
    {B_RECT_TYPE, 16, 4},
    {B_RGB_COLOR_TYPE, 4, 1},
    {B_POINTER_TYPE, sizeof(void*), sizeof(void*)},
    {B_MESSENGER_TYPE, 8, 4},
    {B_STRING_TYPE, 0, 1},
    {B_REF_TYPE, 0, 1},
    {B_MESSAGE_TYPE, 0, 1},
    {B_RAW_TYPE, 0, 1},
};

const TypeInfo* Lookup(type_code type)
{
    for (const TypeInfo& info : kTypes) {
        if (info.type == type)
            return &info;
    }
    return nullptr;
}

// Reads one length-prefixed string of an encoded ref.
bool TakeString(const char*& data, size_t& size, std::string* out)
{
    if (size < 4)
        return false;
    uint32 length = flat::ReadLE32(data);
    data += 4;
    size -= 4;
    // Compared with what is left after the prefix: of 7 bytes 3 remain, so a length of 4 is
    // refused before anything is copied.
    if (length > size)
        return false;
    out->assign(data, length);
    data += length;
    size -= length;
    return !HasNul(*out);
}

void PutString(std::string* encoded, const std::string& value)
{
    char length[4];
    flat::WriteLE32(length, static_cast<uint32>(value.size()));
    encoded->append(length, 4);
    encoded->append(value);
}

bool IsValidLeaf(const std::string& leaf)
{
    if (leaf.empty())
        return true;
    return leaf != "." && leaf != ".." && leaf.find('/') == std::string::npos;
}

}   // namespace

bool IsStorableType(type_code type)
{
    return Lookup(type) != nullptr;
}

size_t FixedSizeOf(type_code type)
{
    const TypeInfo* info = Lookup(type);
    return info != nullptr ? info->fixedSize : 0;
}

size_t WordSizeOf(type_code type)
{
    const TypeInfo* info = Lookup(type);
    return info != nullptr ? info->wordSize : 1;
}

bool IsProcessLocal(type_code type)
{
    return type == B_POINTER_TYPE || type == B_MESSENGER_TYPE;
}

bool HasNul(std::string_view bytes)
{
    return bytes.find('\0') != std::string_view::npos;
}

status_t CheckValue(type_code type, const char* data, size_t size)
{
    switch (type) {
        case B_BOOL_TYPE:
            return size == 1 && (data[0] == 0 || data[0] == 1) ? B_OK : B_BAD_VALUE;
        case B_STRING_TYPE:
            return HasNul(std::string_view(data, size)) ? B_BAD_VALUE : B_OK;
        case B_REF_TYPE: {
            entry_ref ref;
            return DecodeRef(data, size, &ref);
        }
        default: {
            // A type with no fixed size, an unlisted one included, passes at any length; whether
            // it may be stored is for IsStorableType to say.
            size_t fixedSize = FixedSizeOf(type);
            return fixedSize == 0 || fixedSize == size ? B_OK : B_BAD_VALUE;
        }
    }
}

status_t EncodeRef(const entry_ref& ref, std::string* encoded)
{
    if (HasNul(ref.directory) || HasNul(ref.name) || !IsValidLeaf(ref.name))
        return B_BAD_VALUE;
    encoded->clear();
    PutString(encoded, ref.directory);
    PutString(encoded, ref.name);
    return B_OK;
}

status_t DecodeRef(const char* data, size_t size, entry_ref* ref)
{
    entry_ref result;
    // The reads follow the order in which EncodeRef writes. Leftover bytes make the ref malformed,
    // and *ref is left untouched on failure.
    if (!TakeString(data, size, &result.directory) || !TakeString(data, size, &result.name)
        || size != 0 || !IsValidLeaf(result.name))
        return B_BAD_VALUE;
    *ref = std::move(result);
    return B_OK;
}

}   // namespace tbx
