#pragma once
// Writes a message in its flattened form (documentation/message-format.md).
// Pointer and messenger fields are left out: they mean nothing outside
// this process.

#include "MessageBody.h"
#include "SupportDefs.h"

namespace tbx {

class MessageWriter {
public:
    // The size of the flattened form, header included; B_BAD_VALUE when the
    // message nests deeper or grows larger than the form allows.
    [[nodiscard]] static status_t ComputeSize(const MessageBody& body, size_t* size);
    // Fills exactly ComputeSize() bytes.
    static void Write(uint32 what, const MessageBody& body, char* buffer, size_t size);

private:
    explicit MessageWriter(char* buffer) : fPosition(buffer) {}

    static bool BodySize(const MessageBody& body, int32 depth, uint64* size);
    static uint64 FieldSize(const MessageField& field, int32 depth, bool* ok);

    void WriteBody(uint32 what, const MessageBody& body);
    void WriteField(const MessageField& field);
    void WriteFixedValues(const MessageField& field);
    void WriteVariableValues(const MessageField& field);
    void Put(const void* data, size_t size);
    void Put8(uint8 value);
    void Put32(uint32 value);

    char* fPosition;
};

}   // namespace tbx
