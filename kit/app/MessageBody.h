#pragma once
// The fields of a message in the order of their first addition, with an
// index by name so that lookups stay fast however many fields there are
// (a flattened message may hold millions of them).

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "MessageField.h"

namespace tbx {

class MessageBody {
public:
    MessageBody();
    MessageBody(const MessageBody& other);   // deep
    MessageBody& operator=(const MessageBody& other);
    MessageBody(MessageBody&& other) noexcept;
    MessageBody& operator=(MessageBody&& other) noexcept;
    ~MessageBody();

    int32 CountFields() const { return static_cast<int32>(fFields.size()); }
    bool IsEmpty() const { return fFields.empty(); }
    const MessageField& FieldAt(int32 index) const { return *fFields[index]; }
    MessageField* Find(std::string_view name);
    const MessageField* Find(std::string_view name) const;

    // The name must not be in use yet.
    MessageField& Add(std::unique_ptr<MessageField> field);
    void Remove(std::string_view name);
    void Clear();

private:
    void Reindex();

    std::vector<std::unique_ptr<MessageField>> fFields;
    // Keys view the names held by the fields themselves.
    std::map<std::string_view, MessageField*> fIndex;
};

}   // namespace tbx
