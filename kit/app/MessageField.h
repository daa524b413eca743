#pragma once
// One named field of a message: its type and its values, in the order they
// were added. A field always holds at least one value; the message drops a
// field whose last value was removed.
//
// Values of fixed-size fields lie back to back in one block. Every other
// value has a block of its own, so a pointer to it stays valid while other
// values are added; message values are whole nested messages.

#include <memory>
#include <string>
#include <vector>

#include "SupportDefs.h"

namespace tbx {

struct NestedMessage;

class MessageField {
public:
    // itemSize: the size of every value of a fixed-size field, else 0.
    MessageField(std::string name, type_code type, size_t itemSize);
    MessageField(const MessageField& other);   // deep, nested messages included
    MessageField& operator=(const MessageField&) = delete;
    ~MessageField();

    const std::string& Name() const { return fName; }
    type_code Type() const { return fType; }
    bool IsFixedSize() const { return fItemSize != 0; }
    size_t ItemSize() const { return fItemSize; }
    bool HoldsMessages() const;
    int32 CountItems() const;

    // Byte values: every type except messages. The caller has checked the
    // size of a fixed-size value.
    void AddBytes(const char* data, size_t size);
    void ReplaceBytes(int32 index, const char* data, size_t size);
    const char* BytesAt(int32 index, size_t* size) const;
    // Room for `count` more fixed-size values at the end, to be filled by
    // the caller.
    char* GrowFixed(size_t count);
    void ReserveVariable(size_t count);

    void AddMessage(std::unique_ptr<NestedMessage> message);
    void ReplaceMessage(int32 index, std::unique_ptr<NestedMessage> message);
    const NestedMessage& MessageAt(int32 index) const;

    void RemoveItem(int32 index);

private:
    std::string fName;
    type_code fType;
    size_t fItemSize;
    std::vector<char> fFixed;
    std::vector<std::unique_ptr<std::string>> fVariable;
    std::vector<std::unique_ptr<NestedMessage>> fMessages;
};

}   // namespace tbx
