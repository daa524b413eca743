#include "MessageTestSupport.h"

#include <algorithm>
#include <cstring>

namespace message_test {

namespace {

std::string ValueDifference(const BMessage& a, const BMessage& b, const char* name,
    type_code type, int32 index, const std::string& where)
{
    std::string at = where + name + "[" + std::to_string(index) + "]";
    if (type == B_MESSAGE_TYPE) {
        BMessage nestedA;
        BMessage nestedB;
        if (a.FindMessage(name, index, &nestedA) != B_OK
            || b.FindMessage(name, index, &nestedB) != B_OK)
            return at + ": message not found";
        std::string difference = Difference(nestedA, nestedB);
        return difference.empty() ? "" : at + "/" + difference;
    }
    const void* dataA = nullptr;
    const void* dataB = nullptr;
    ssize_t sizeA = 0;
    ssize_t sizeB = 0;
    if (a.FindData(name, type, index, &dataA, &sizeA) != B_OK
        || b.FindData(name, type, index, &dataB, &sizeB) != B_OK)
        return at + ": value not found";
    if (sizeA != sizeB || std::memcmp(dataA, dataB, static_cast<size_t>(sizeA)) != 0)
        return at + ": values differ";
    return "";
}

}   // namespace

std::string Difference(const BMessage& a, const BMessage& b)
{
    if (a.what != b.what)
        return "what " + std::to_string(a.what) + " != " + std::to_string(b.what);
    int32 fields = a.CountNames(B_ANY_TYPE);
    if (fields != b.CountNames(B_ANY_TYPE))
        return "field counts differ";
    for (int32 i = 0; i < fields; i++) {
        const char* nameA = nullptr;
        const char* nameB = nullptr;
        type_code typeA = 0;
        type_code typeB = 0;
        int32 countA = 0;
        int32 countB = 0;
        if (a.GetInfo(B_ANY_TYPE, i, &nameA, &typeA, &countA) != B_OK
            || b.GetInfo(B_ANY_TYPE, i, &nameB, &typeB, &countB) != B_OK)
            return "field " + std::to_string(i) + " missing";
        if (std::strcmp(nameA, nameB) != 0 || typeA != typeB || countA != countB)
            return "field " + std::to_string(i) + " (" + nameA + "/" + nameB + ") differs";
        for (int32 j = 0; j < countA; j++) {
            std::string difference = ValueDifference(a, b, nameA, typeA, j, "");
            if (!difference.empty())
                return difference;
        }
    }
    return "";
}

std::string Flattened(const BMessage& message)
{
    ssize_t size = message.FlattenedSize();
    if (size < 0)
        return "";
    std::string bytes(static_cast<size_t>(size), '\0');
    if (message.Flatten(bytes.data(), size) != B_OK)
        return "";
    return bytes;
}

FlatBuilder& FlatBuilder::Header(uint16 major, uint16 minor, const char* magic)
{
    fData.append(magic, 4);
    return U16(major).U16(minor);
}

FlatBuilder& FlatBuilder::Body(uint32 what, uint32 fieldCount)
{
    return U32(what).U32(fieldCount);
}

FlatBuilder& FlatBuilder::Field(uint32 type, uint8 flags, const std::string& name, uint32 count)
{
    U32(type).U8(flags).U8(static_cast<uint8>(name.size()));
    fData += name;
    return U32(count);
}

FlatBuilder& FlatBuilder::U8(uint8 value)
{
    fData += static_cast<char>(value);
    return *this;
}

FlatBuilder& FlatBuilder::U16(uint16 value)
{
    return U8(value & 0xff).U8(value >> 8);
}

FlatBuilder& FlatBuilder::U32(uint32 value)
{
    return U16(value & 0xffff).U16(value >> 16);
}

FlatBuilder& FlatBuilder::Bytes(const std::string& bytes)
{
    fData += bytes;
    return *this;
}

FlatBuilder& FlatBuilder::Value(const std::string& bytes)
{
    return U32(static_cast<uint32>(bytes.size())).Bytes(bytes);
}

ssize_t StringReader::Read(void* buffer, size_t size)
{
    size_t n = std::min({size, fChunk, fData.size() - fPosition});
    std::memcpy(buffer, fData.data() + fPosition, n);
    fPosition += n;
    return static_cast<ssize_t>(n);
}

ssize_t StringWriter::Write(const void* buffer, size_t size)
{
    if (fData.size() >= fFailAfter)
        return B_IO_ERROR;
    size_t n = std::min({size, fChunk, fFailAfter - fData.size()});
    fData.append(static_cast<const char*>(buffer), n);
    return static_cast<ssize_t>(n);
}

ssize_t EndlessReader::Read(void* buffer, size_t size)
{
    auto* out = static_cast<char*>(buffer);
    size_t fromPrefix = fRead < fPrefix.size() ? std::min(size, fPrefix.size() - fRead) : 0;
    if (fromPrefix > 0)
        std::memcpy(out, fPrefix.data() + fRead, fromPrefix);
    std::memset(out + fromPrefix, 0, size - fromPrefix);
    fRead += size;
    return static_cast<ssize_t>(size);
}

ssize_t FailingReader::Read(void* buffer, size_t size)
{
    if (fPosition == fData.size())
        return fError;
    size_t n = std::min(size, fData.size() - fPosition);
    std::memcpy(buffer, fData.data() + fPosition, n);
    fPosition += n;
    return static_cast<ssize_t>(n);
}

}   // namespace message_test
