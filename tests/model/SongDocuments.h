#pragma once
// Builders of song documents, faithful and damaged, for the reader's tests.

#include <optional>
#include <string>
#include <vector>

#include <Message.h>

#include "MessageCodes.h"

// A row message of a part: key (int16) and velocity (int32) when given,
// then `notes` "note" values taken from `steps` cyclically (0 when empty).
inline BMessage DocRow(std::optional<int16> key, std::optional<int32> velocity, int32 notes,
    std::vector<int8> steps = {})
{
    BMessage row(kMsgSongRow);
    if (key)
        row.AddInt16("key", *key);
    if (velocity)
        row.AddInt32("velocity", *velocity);
    for (int32 i = 0; i < notes; i++)
        row.AddInt8("note", steps.empty() ? int8(0) : steps[i % steps.size()]);
    return row;
}

inline BMessage DocPart(const std::vector<BMessage>& rows)
{
    BMessage part(kMsgSongPart);
    for (const BMessage& row : rows)
        part.AddMessage("row", &row);
    return part;
}

// The head of a song document: code, signature and version, nothing else.
inline BMessage DocHead()
{
    BMessage document(kMsgSongFile);
    document.AddString("signature", "tamborix");
    document.AddFloat("version", 1.0f);
    return document;
}

inline void AddParts(BMessage& document, const std::vector<BMessage>& parts)
{
    for (const BMessage& part : parts)
        document.AddMessage("part", &part);
}

// The names, types and counts of a message's fields, in their order.
struct FieldInfo {
    std::string name;
    type_code type;
    int32 count;
    bool operator==(const FieldInfo&) const = default;
};

inline std::vector<FieldInfo> Fields(const BMessage& message)
{
    std::vector<FieldInfo> fields;
    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
        fields.push_back({name, type, count});
    return fields;
}

inline std::ostream& operator<<(std::ostream& out, const FieldInfo& field)
{
    const char code[] = {char(field.type >> 24), char(field.type >> 16), char(field.type >> 8),
        char(field.type), 0};
    return out << field.name << ":" << code << "x" << field.count;
}
