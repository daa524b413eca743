/*
 * Keeps fields in a vector that owns them and sets their order, beside a map from name to field
 * pointer that must describe the same set. Add, Remove and Clear update both, copying rebuilds the
 * map through Reindex, and Find reads the map alone. Map keys view the names inside the fields, so
 * an entry must not outlive its field.
 */
#include "MessageBody.h"

#include <algorithm>
#include <cassert>

namespace tbx {

MessageBody::MessageBody() = default;

MessageBody::MessageBody(const MessageBody& other)
{
    fFields.reserve(other.fFields.size());
    for (const auto& field : other.fFields)
        fFields.push_back(std::make_unique<MessageField>(*field));
    Reindex();
}

MessageBody& MessageBody::operator=(const MessageBody& other)
{
    if (this != &other) {
        // The copy is finished before the target changes, so a failed allocation leaves the target
        // intact.
        MessageBody copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Moving keeps every field where it is on the heap, so the index stays valid.
MessageBody::MessageBody(MessageBody&& other) noexcept = default;
MessageBody& MessageBody::operator=(MessageBody&& other) noexcept = default;
MessageBody::~MessageBody() = default;

MessageField* MessageBody::Find(std::string_view name)
{
    auto found = fIndex.find(name);
    return found != fIndex.end() ? found->second : nullptr;
}

const MessageField* MessageBody::Find(std::string_view name) const
{
    auto found = fIndex.find(name);
    return found != fIndex.end() ? found->second : nullptr;
}

MessageField& MessageBody::Add(std::unique_ptr<MessageField> field)
{
    assert(Find(field->Name()) == nullptr);
    MessageField& added = *field;
    fFields.push_back(std::move(field));
    try {
        // The key must view the name in the heap-held field, which stays put when the vector
        // grows.
        fIndex.emplace(added.Name(), &added);
    } catch (...) {
        // Without this rollback the vector would hold a field that Find cannot see.
        fFields.pop_back();
        throw;
    }
    return added;
}

void MessageBody::Remove(std::string_view name)
{
    auto found = fIndex.find(name);
    if (found == fIndex.end())
        return;
    MessageField* field = found->second;
    // The entry goes first because its key views the field's name; `name` may view it too, so it
    // is not read after this.
    fIndex.erase(found);
    auto position = std::find_if(fFields.begin(), fFields.end(),
        [field](const std::unique_ptr<MessageField>& f) { return f.get() == field; });
    fFields.erase(position);
}

void MessageBody::Clear()
{
    fIndex.clear();
    fFields.clear();
}

void MessageBody::Reindex()
{
    fIndex.clear();
    for (const auto& field : fFields)
        fIndex.emplace(field->Name(), field.get());
}

}   // namespace tbx
