#pragma once
// A readable dump of a message, for debugging: one line per value, nested
// messages indented below their field.

#include <cstdio>
#include <string>

#include "MessageBody.h"
#include "SupportDefs.h"

namespace tbx {

class MessagePrinter {
public:
    explicit MessagePrinter(std::FILE* out) : fOut(out) {}

    void Print(uint32 what, const MessageBody& body);

    // 'tbrx' for printable codes (also the three-character 'New'), else hex.
    static std::string CodeText(uint32 code);

private:
    void PrintBody(uint32 what, const MessageBody& body, int indent);
    void PrintValue(const MessageField& field, int32 index, int indent);
    static std::string ValueText(type_code type, const char* data, size_t size);
    static std::string Quoted(const char* data, size_t size);
    static std::string Hex(const char* data, size_t size);

    std::FILE* fOut;
};

}   // namespace tbx
