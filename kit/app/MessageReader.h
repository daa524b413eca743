#pragma once
// Reads a flattened message (documentation/message-format.md) from bytes
// that nobody vouches for. Every length is checked against the bytes that
// remain before anything is read or allocated, nesting is bounded, and a
// value must be well formed for its type. B_BAD_DATA for malformed input,
// B_UNSUPPORTED for a newer major version of the form.

#include "MessageBody.h"
#include "SupportDefs.h"

namespace tbx {

class MessageReader {
public:
    MessageReader(const char* data, size_t size);

    // The whole input must be one flattened message, header included.
    [[nodiscard]] status_t Read(uint32* what, MessageBody* body);
    // Checks the header alone: lets a stream reader give up early.
    [[nodiscard]] static status_t CheckHeader(const char* data, size_t size);

private:
    [[nodiscard]] status_t ReadBody(uint32* what, MessageBody* body, int32 depth);
    [[nodiscard]] status_t ReadField(MessageBody* body, int32 depth);
    [[nodiscard]] status_t ReadFixedValues(MessageField* field, uint32 count);
    [[nodiscard]] status_t ReadVariableValues(MessageField* field, uint32 count, int32 depth);
    [[nodiscard]] status_t ReadMessageValue(MessageField* field, size_t length, int32 depth);

    size_t Remaining() const { return static_cast<size_t>(fEnd - fPosition); }
    bool Take(size_t size, const char** data);
    bool Take8(uint8* value);
    bool Take32(uint32* value);

    const char* fPosition;
    const char* fEnd;
};

}   // namespace tbx
