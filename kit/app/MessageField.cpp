/*
 * Keeps the values of one field in one of three containers, picked by the type and item size given
 * at construction: nested messages, one block of fixed-size values, or separately allocated
 * strings. The other two containers stay empty, so each method first asks which kind it deals
 * with. Indexes, kinds and sizes are checked by assertions alone, so callers must have validated
 * them.
 */
#include "MessageField.h"

#include <cassert>
#include <cstring>

#include "NestedMessage.h"
#include "TypeConstants.h"

namespace tbx {

MessageField::MessageField(std::string name, type_code type, size_t itemSize)
    : fName(std::move(name)), fType(type), fItemSize(itemSize)
{
}

MessageField::MessageField(const MessageField& other)
    : fName(other.fName), fType(other.fType), fItemSize(other.fItemSize), fFixed(other.fFixed)
{
    fVariable.reserve(other.fVariable.size());
    for (const auto& value : other.fVariable)
        fVariable.push_back(std::make_unique<std::string>(*value));
    fMessages.reserve(other.fMessages.size());
    for (const auto& message : other.fMessages)
        fMessages.push_back(std::make_unique<NestedMessage>(*message));
}

// Defined here because the header merely forward-declares NestedMessage, and destroying the nested
// messages needs the complete type.
MessageField::~MessageField() = default;

bool MessageField::HoldsMessages() const
{
    return fType == B_MESSAGE_TYPE;
}

int32 MessageField::CountItems() const
{
    // Message fields also have no fixed size, so they must be told apart before the string
    // container is counted.
    if (HoldsMessages())
        return static_cast<int32>(fMessages.size());
    // With 4-byte items, a block of 12 bytes counts as 3 values.
    if (IsFixedSize())
        return static_cast<int32>(fFixed.size() / fItemSize);
    return static_cast<int32>(fVariable.size());
}

void MessageField::AddBytes(const char* data, size_t size)
{
    assert(!HoldsMessages());
    if (IsFixedSize()) {
        assert(size == fItemSize);
        // The block may move as it grows, so pointers from BytesAt into a fixed-size field do not
        // survive an addition.
        fFixed.insert(fFixed.end(), data, data + size);
    } else {
        fVariable.push_back(std::make_unique<std::string>(data, size));
    }
}

void MessageField::ReplaceBytes(int32 index, const char* data, size_t size)
{
    assert(!HoldsMessages() && index >= 0 && index < CountItems());
    if (IsFixedSize()) {
        assert(size == fItemSize);
        std::memcpy(fFixed.data() + index * fItemSize, data, size);
    } else {
        fVariable[index]->assign(data, size);
    }
}

const char* MessageField::BytesAt(int32 index, size_t* size) const
{
    assert(!HoldsMessages() && index >= 0 && index < CountItems());
    if (IsFixedSize()) {
        *size = fItemSize;
        return fFixed.data() + index * fItemSize;
    }
    *size = fVariable[index]->size();
    // The string adds a terminating NUL that `*size` does not count, so text can be read as a C
    // string.
    return fVariable[index]->c_str();
}

char* MessageField::GrowFixed(size_t count)
{
    assert(IsFixedSize());
    size_t old = fFixed.size();
    // With 8 bytes held and 3 more values of 4 bytes, the block grows to 20 and the result points
    // at byte 8. The new bytes are zero until filled, and the pointer lasts until the block next
    // changes size.
    fFixed.resize(old + count * fItemSize);
    return fFixed.data() + old;
}

void MessageField::ReserveVariable(size_t count)
{
    if (HoldsMessages())
        fMessages.reserve(count);
    else
        fVariable.reserve(count);
}

void MessageField::AddMessage(std::unique_ptr<NestedMessage> message)
{
    assert(HoldsMessages());
    fMessages.push_back(std::move(message));
}

void MessageField::ReplaceMessage(int32 index, std::unique_ptr<NestedMessage> message)
{
    assert(HoldsMessages() && index >= 0 && index < CountItems());
    fMessages[index] = std::move(message);
}

const NestedMessage& MessageField::MessageAt(int32 index) const
{
    assert(HoldsMessages() && index >= 0 && index < CountItems());
    return *fMessages[index];
}

// Later values move down by one index. Removing the last value leaves an empty field behind, which
// the owner has to drop.
void MessageField::RemoveItem(int32 index)
{
    assert(index >= 0 && index < CountItems());
    if (HoldsMessages()) {
        fMessages.erase(fMessages.begin() + index);
    } else if (IsFixedSize()) {
        auto first = fFixed.begin() + index * fItemSize;
        // For index 1 and 4-byte items this erases bytes 4 to 7.
        fFixed.erase(first, first + fItemSize);
    } else {
        fVariable.erase(fVariable.begin() + index);
    }
}

}   // namespace tbx
