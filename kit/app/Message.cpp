/*
 * Stores a message's fields and delivery record behind one pointer and moves values in and out of
 * them. Fixed-size, string and ref calls end in AddData, FindData and ReplaceData, which check
 * name, type, index and value before the body changes; nested messages take their own path, as
 * objects instead of bytes. Flattening measures the body first and then writes it, while
 * unflattening parses into a separate body and then puts that in place. AddData, ReplaceData and
 * the nested message calls turn a failed allocation into B_NO_MEMORY; construction and assignment
 * let it throw.
 */
#include "Message.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "DataIO.h"
#include "MessageBody.h"
#include "MessageFormat.h"
#include "MessagePrinter.h"
#include "MessageReader.h"
#include "MessageTypes.h"
#include "MessageWriter.h"
#include "NestedMessage.h"

using tbx::MessageBody;
using tbx::MessageField;
using tbx::NestedMessage;

// The body is the part that gets flattened, printed and nested; the delivery record is copied only
// along with a whole message. The constructors all create a Data and no method here leaves fData
// null, so it is used unchecked.
struct BMessage::Data {
    MessageBody body;
    Delivery delivery;
};

namespace {

status_t CheckName(const char* name)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    // The length is in bytes without the terminator, and a name of exactly kMaxNameLength still
    // passes.
    size_t length = std::strlen(name);
    return length > 0 && length <= tbx::flat::kMaxNameLength ? B_OK : B_BAD_VALUE;
}

// The field and value that a Find, Replace or Remove names. B_ANY_TYPE
// matches a field of any type.
template<typename Body, typename Field>
status_t LookUp(Body& body, const char* name, type_code type, int32 index, Field** found)
{
    // The checks run from name to type to index, so a wrong type is reported even when the index
    // is bad too. `found` is written only on success. Body and Field are template parameters so
    // that const and non-const callers share one lookup.
    if (name == nullptr)
        return B_BAD_VALUE;
    Field* field = body.Find(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (type != B_ANY_TYPE && field->Type() != type)
        return B_BAD_TYPE;
    if (index < 0 || index >= field->CountItems())
        return B_BAD_INDEX;
    *found = field;
    return B_OK;
}

// A caller's value in the form the field keeps: strings come with their
// terminator and are kept without it.
status_t StoredForm(type_code type, const void* data, ssize_t numBytes, std::string_view* stored)
{
    // Null data passes here only with a length of 0, and then still fails for strings, which need
    // at least their terminator.
    if (numBytes < 0 || (data == nullptr && numBytes > 0))
        return B_BAD_VALUE;
    auto bytes = static_cast<const char*>(data);
    size_t size = static_cast<size_t>(numBytes);
    // "abc" comes in as 4 bytes and is kept as 3; an empty string comes in as 1 byte and is kept
    // as 0. The size test must stay first, because bytes[size - 1] has no meaning for size 0.
    if (type == B_STRING_TYPE) {
        if (size == 0 || bytes[size - 1] != '\0')
            return B_BAD_VALUE;
        size--;
    }
    // The limit applies to the stored form, without a string's terminator. The view made next
    // points into the caller's memory, so it must be used before that memory changes; an empty
    // value points at a literal instead, so data() is not null.
    if (size > tbx::flat::kMaxSize)
        return B_BAD_VALUE;
    *stored = std::string_view(size == 0 ? "" : bytes, size);
    // A string arrives here without its terminator, so a NUL byte still in it is an inner one.
    return tbx::CheckValue(type, stored->data(), stored->size());
}

// The size every value of a new field will have, or 0 for a variable-size
// field. Raw data is fixed-size only when the caller asks for it.
size_t NewFieldItemSize(type_code type, size_t valueSize, bool isFixedSize)
{
    // The flag counts for raw data alone: a first raw value of 16 bytes gives an item size of 16
    // with the flag and 0 without it. For other types the size comes from the type and the flag
    // changes nothing.
    if (type == B_RAW_TYPE)
        return isFixedSize ? valueSize : 0;
    return tbx::FixedSizeOf(type);
}

// The first value under a name creates the field and settles its type and item size; later values
// must match both. The value must already have been through StoredForm, since only its size is
// looked at here.
status_t AddStored(MessageBody& body, const char* name, type_code type, std::string_view value,
    bool isFixedSize)
{
    MessageField* field = body.Find(name);
    if (field == nullptr) {
        size_t itemSize = NewFieldItemSize(type, value.size(), isFixedSize);
        // An item size of 0 marks a variable-size field, so an empty first value cannot start a
        // fixed-size raw field: it would quietly become a variable-size one.
        if (isFixedSize && type == B_RAW_TYPE && itemSize == 0)
            return B_BAD_VALUE;
        field = &body.Add(std::make_unique<MessageField>(name, type, itemSize));
    } else if (field->Type() != type) {
        return B_BAD_TYPE;
    } else if (field->IsFixedSize() && value.size() != field->ItemSize()) {
        // The field's own layout decides, not the isFixedSize argument: once a raw field was
        // started with 16-byte values, an 8-byte value is refused even when passed as
        // variable-size.
        return B_BAD_VALUE;
    }
    field->AddBytes(value.data(), value.size());
    return B_OK;
}

// Only the code and the fields go into the nested value; the delivery record, with its reply slot,
// stays behind.
std::unique_ptr<NestedMessage> MakeNested(uint32 what, const MessageBody& body)
{
    auto nested = std::make_unique<NestedMessage>();
    nested->what = what;
    nested->body = body;
    return nested;
}

// Hands every byte to the stream, however few it takes at a time.
status_t WriteAll(BDataIO* stream, const char* data, size_t size)
{
    // With 10 bytes and a stream that takes 4 at a time, the calls offer 10, 6 and 2 bytes.
    while (size > 0) {
        ssize_t written = stream->Write(data, size);
        if (written < 0)
            return static_cast<status_t>(written);
        // A stream that takes nothing would keep this loop running forever, and a count above what
        // was offered would wrap `size` around to a huge number, so both end the write as an
        // error.
        if (written == 0 || static_cast<size_t>(written) > size)
            return B_IO_ERROR;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return B_OK;
}

// Reads the stream to its end, but never more than the largest flattened
// message plus one byte (which tells that the stream is too long), and
// gives up as soon as the header shows that this is no message.
status_t ReadAll(BDataIO* stream, std::vector<char>* buffer)
{
    constexpr size_t kChunk = 64 * 1024;
    constexpr size_t kLimit = tbx::flat::kMaxSize + 1;
    bool headerChecked = false;
    // With kMaxSize at 64 MiB, a message of just that size takes 1024 full chunks; the next round
    // then asks for min(65536, 1) = 1 byte. Getting 0 bytes means the end was reached and the
    // length is allowed; getting 1 fills the buffer to kLimit, ends the loop and answers
    // B_BAD_DATA.
    while (buffer->size() < kLimit) {
        size_t old = buffer->size();
        size_t wanted = std::min(kChunk, kLimit - old);
        // The buffer grows by the whole request before the read and shrinks to what arrived after
        // it, so at the top of each round its size is the number of bytes received so far.
        buffer->resize(old + wanted);
        ssize_t got = stream->Read(buffer->data() + old, wanted);
        if (got < 0)
            return static_cast<status_t>(got);
        if (static_cast<size_t>(got) > wanted)
            return B_IO_ERROR;
        buffer->resize(old + static_cast<size_t>(got));
        // A stream that ends before a full header is B_OK here too; the short buffer is left for
        // the parser to judge.
        if (got == 0)
            return B_OK;
        // Reads may return a few bytes at a time, so the test waits until a whole header is in and
        // then runs once.
        if (!headerChecked && buffer->size() >= tbx::flat::kHeaderSize) {
            status_t status = tbx::MessageReader::CheckHeader(buffer->data(), buffer->size());
            if (status != B_OK)
                return status;
            headerChecked = true;
        }
    }
    return B_BAD_DATA;
}

}   // namespace

BMessage::BMessage() : fData(std::make_unique<Data>())
{
}

BMessage::BMessage(uint32 what_) : what(what_), fData(std::make_unique<Data>())
{
}

// The reply slot and the previous message are shared with the original, not duplicated. Declaring
// this constructor also suppresses the implicit move, so std::move on a message copies it and
// leaves the source usable.
BMessage::BMessage(const BMessage& other)
    : what(other.what), fData(std::make_unique<Data>(*other.fData))
{
}

BMessage& BMessage::operator=(const BMessage& other)
{
    if (this != &other) {
        // The copy is made before anything is changed: if it throws, this message still has its
        // old code and fields.
        auto copy = std::make_unique<Data>(*other.fData);
        what = other.what;
        fData = std::move(copy);
    }
    return *this;
}

// Defaulted here because unique_ptr needs the complete Data type to delete it, and the header only
// declares it.
BMessage::~BMessage() = default;

status_t BMessage::GetInfo(type_code typeRequested, int32 index, const char** nameFound,
    type_code* typeFound, int32* countFound) const
{
    if (index < 0)
        return B_BAD_INDEX;
    int32 matches = 0;
    // The index counts matching fields only. With int32 "a", string "b" and int32 "c", asking for
    // B_INT32_TYPE at index 1 passes "a" as match 0, skips "b" and answers "c".
    for (int32 i = 0; i < fData->body.CountFields(); i++) {
        const MessageField& field = fData->body.FieldAt(i);
        if (typeRequested != B_ANY_TYPE && field.Type() != typeRequested)
            continue;
        if (matches++ != index)
            continue;
        // Each output may be null when the caller does not want it. The name is not copied: it
        // points into the field and goes bad once that field is removed.
        if (nameFound != nullptr)
            *nameFound = field.Name().c_str();
        if (typeFound != nullptr)
            *typeFound = field.Type();
        if (countFound != nullptr)
            *countFound = field.CountItems();
        return B_OK;
    }
    // No match is a type error, too few matches an index error. An empty message therefore answers
    // B_BAD_TYPE even for B_ANY_TYPE.
    return matches == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
    if (name == nullptr)
        return B_BAD_VALUE;
    const MessageField* field = fData->body.Find(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (typeFound != nullptr)
        *typeFound = field->Type();
    if (countFound != nullptr)
        *countFound = field->CountItems();
    return B_OK;
}

int32 BMessage::CountNames(type_code type) const
{
    int32 count = 0;
    for (int32 i = 0; i < fData->body.CountFields(); i++) {
        if (type == B_ANY_TYPE || fData->body.FieldAt(i).Type() == type)
            count++;
    }
    return count;
}

bool BMessage::IsEmpty() const
{
    return fData->body.IsEmpty();
}

status_t BMessage::MakeEmpty()
{
    // The delivery record stays, so IsReply, IsSourceWaiting and Previous answer as before.
    fData->body.Clear();
    return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    // Looked up first so that a missing name can be reported.
    if (fData->body.Find(name) == nullptr)
        return B_NAME_NOT_FOUND;
    fData->body.Remove(name);
    return B_OK;
}

status_t BMessage::RemoveData(const char* name, int32 index)
{
    MessageField* field = nullptr;
    status_t status = LookUp(fData->body, name, B_ANY_TYPE, index, &field);
    if (status != B_OK)
        return status;
    // Taking the last value drops the whole field, so no name is left with zero values, and a
    // later Add may give that name another type.
    if (field->CountItems() == 1)
        fData->body.Remove(name);
    else
        field->RemoveItem(index);
    return B_OK;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
    const MessageField* field = nullptr;
    // Any failure counts as no, a null name included. Message fields are found here although
    // FindData refuses them, so a yes for B_ANY_TYPE does not promise that FindData will succeed.
    return LookUp(fData->body, name, type, index, &field) == B_OK;
}

// `count` is only a hint of how many values will follow; fields grow as
// needed. Message values go through AddMessage: they are messages, not bytes.
status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
    bool isFixedSize, int32 /*count*/)
{
    // A refused name, type or value leaves the body untouched: the checks here and in AddStored
    // all come before anything is stored.
    status_t status = CheckName(name);
    if (status != B_OK)
        return status;
    if (!tbx::IsStorableType(type) || type == B_MESSAGE_TYPE)
        return B_BAD_TYPE;
    std::string_view value;
    status = StoredForm(type, data, numBytes, &value);
    if (status != B_OK)
        return status;
    try {
        return AddStored(fData->body, name, type, value, isFixedSize);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
    ssize_t* numBytes) const
{
    if (data == nullptr || numBytes == nullptr)
        return B_BAD_VALUE;
    const MessageField* field = nullptr;
    status_t status = LookUp(fData->body, name, type, index, &field);
    if (status != B_OK)
        return status;
    // B_ANY_TYPE can lead to a message field, which has no bytes to hand out.
    if (field->HoldsMessages())
        return B_BAD_TYPE;
    // For "abc" the field reports 3 bytes and the caller is told 4. This counts on a NUL following
    // the bytes that BytesAt returns for a string.
    size_t size = 0;
    *data = field->BytesAt(index, &size);
    // A string is handed out with its terminator, as it was added.
    *numBytes = static_cast<ssize_t>(field->Type() == B_STRING_TYPE ? size + 1 : size);
    return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
    ssize_t* numBytes) const
{
    return FindData(name, type, 0, data, numBytes);
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
    ssize_t numBytes)
{
    MessageField* field = nullptr;
    status_t status = LookUp(fData->body, name, type, index, &field);
    if (status != B_OK)
        return status;
    if (field->HoldsMessages())
        return B_BAD_TYPE;
    std::string_view value;
    // Checked against the field's type, not the `type` argument, which may be the wildcard
    // B_ANY_TYPE and says nothing about the value's form.
    status = StoredForm(field->Type(), data, numBytes, &value);
    if (status != B_OK)
        return status;
    // The values of a fixed-size field must stay equally long, so a raw field of 16-byte values
    // takes only 16 bytes as a replacement.
    if (field->IsFixedSize() && value.size() != field->ItemSize())
        return B_BAD_VALUE;
    try {
        field->ReplaceBytes(index, value.data(), value.size());
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

namespace {

// Copies a fixed-size value out only once it is known to be there.
status_t FindFixed(const BMessage& message, const char* name, type_code type, int32 index,
    void* value, size_t size)
{
    if (value == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t found = 0;
    status_t status = message.FindData(name, type, index, &data, &found);
    if (status != B_OK)
        return status;
    // Copying `size` bytes out of a shorter value would read past its end. On every failure
    // `value` stays untouched, which the Get methods depend on.
    if (static_cast<size_t>(found) != size)
        return B_BAD_TYPE;
    // memcpy works whatever the alignment of the stored bytes, which reading through a cast
    // pointer would not.
    std::memcpy(value, data, size);
    return B_OK;
}

}   // namespace

// Writes eight methods per type, which come down to AddData, FindFixed, ReplaceData and HasData
// with the type's code. Get ignores Find's status: the value starts as the default and a failed
// Find leaves it so. On a field with two values, GetInt32("n", 2, -1) returns -1, just as it would
// for a stored -1, so callers who must tell these apart need Find.
#define TBX_DEFINE_FIXED_TYPE(Name, Type, Code)                                              \
    status_t BMessage::Add##Name(const char* name, Type value)                              \
    {                                                                                       \
        return AddData(name, Code, &value, sizeof(Type));                                   \
    }                                                                                       \
    status_t BMessage::Find##Name(const char* name, Type* value) const                      \
    {                                                                                       \
        return FindFixed(*this, name, Code, 0, value, sizeof(Type));                        \
    }                                                                                       \
    status_t BMessage::Find##Name(const char* name, int32 index, Type* value) const         \
    {                                                                                       \
        return FindFixed(*this, name, Code, index, value, sizeof(Type));                    \
    }                                                                                       \
    status_t BMessage::Replace##Name(const char* name, Type value)                          \
    {                                                                                       \
        return ReplaceData(name, Code, 0, &value, sizeof(Type));                            \
    }                                                                                       \
    status_t BMessage::Replace##Name(const char* name, int32 index, Type value)             \
    {                                                                                       \
        return ReplaceData(name, Code, index, &value, sizeof(Type));                        \
    }                                                                                       \
    bool BMessage::Has##Name(const char* name, int32 index) const                           \
    {                                                                                       \
        return HasData(name, Code, index);                                                  \
    }                                                                                       \
    Type BMessage::Get##Name(const char* name, Type defaultValue) const                     \
    {                                                                                       \
        return Get##Name(name, 0, defaultValue);                                            \
    }                                                                                       \
    Type BMessage::Get##Name(const char* name, int32 index, Type defaultValue) const        \
    {                                                                                       \
        Type value = defaultValue;                                                          \
        Find##Name(name, index, &value);                                                    \
        return value;                                                                       \
    }

// This list has to match the one in the header: a type declared there without a line here leaves
// its methods undefined at link time. The C++ type must also be as large as a value of its code,
// or the size checks refuse it at run time.
TBX_DEFINE_FIXED_TYPE(Bool, bool, B_BOOL_TYPE)
TBX_DEFINE_FIXED_TYPE(Int8, int8, B_INT8_TYPE)
TBX_DEFINE_FIXED_TYPE(Int16, int16, B_INT16_TYPE)
TBX_DEFINE_FIXED_TYPE(Int32, int32, B_INT32_TYPE)
TBX_DEFINE_FIXED_TYPE(Int64, int64, B_INT64_TYPE)
TBX_DEFINE_FIXED_TYPE(Float, float, B_FLOAT_TYPE)
TBX_DEFINE_FIXED_TYPE(Double, double, B_DOUBLE_TYPE)
TBX_DEFINE_FIXED_TYPE(Point, BPoint, B_POINT_TYPE)
TBX_DEFINE_FIXED_TYPE(Rect, BRect, B_RECT_TYPE)
TBX_DEFINE_FIXED_TYPE(Pointer, void*, B_POINTER_TYPE)
#undef TBX_DEFINE_FIXED_TYPE

status_t BMessage::AddString(const char* name, const char* value)
{
    if (value == nullptr)
        return B_BAD_VALUE;
    // The extra byte is the terminator, which StoredForm demands and then strips.
    return AddData(name, B_STRING_TYPE, value, static_cast<ssize_t>(std::strlen(value) + 1));
}

status_t BMessage::AddString(const char* name, const std::string& value)
{
    // size() counts inner NUL bytes too, so a string that has one reaches the value check whole
    // instead of being cut short at it.
    return AddData(name, B_STRING_TYPE, value.c_str(), static_cast<ssize_t>(value.size() + 1));
}

status_t BMessage::FindString(const char* name, const char** value) const
{
    return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, const char** value) const
{
    if (value == nullptr)
        return B_BAD_VALUE;
    // Found through a local pointer so that *value changes only on success. The caller gets a
    // pointer into the field, not a copy.
    const void* data = nullptr;
    ssize_t size = 0;
    status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
    if (status == B_OK)
        *value = static_cast<const char*>(data);
    return status;
}

status_t BMessage::FindString(const char* name, std::string* value) const
{
    return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, std::string* value) const
{
    if (value == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t size = 0;
    status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
    // FindData counts the terminator, so size is at least 1: for "abc" it is 4, and 3 bytes are
    // assigned. This copy stays good when the message changes, unlike the pointer from the other
    // overload.
    if (status == B_OK)
        value->assign(static_cast<const char*>(data), static_cast<size_t>(size - 1));
    return status;
}

status_t BMessage::ReplaceString(const char* name, const char* value)
{
    return ReplaceString(name, 0, value);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
    if (value == nullptr)
        return B_BAD_VALUE;
    return ReplaceData(
        name, B_STRING_TYPE, index, value, static_cast<ssize_t>(std::strlen(value) + 1));
}

bool BMessage::HasString(const char* name, int32 index) const
{
    return HasData(name, B_STRING_TYPE, index);
}

const char* BMessage::GetString(const char* name, const char* defaultValue) const
{
    // FindString leaves this alone on failure, so the result is either the caller's own default,
    // which may be null, or a pointer into the message with the lifetime of the stored value.
    const char* value = defaultValue;
    FindString(name, &value);
    return value;
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    std::string encoded;
    // The ref is turned into bytes first, so a ref that cannot be encoded leaves the message as it
    // was.
    status_t status = tbx::EncodeRef(*ref, &encoded);
    if (status != B_OK)
        return status;
    return AddData(name, B_REF_TYPE, encoded.data(), static_cast<ssize_t>(encoded.size()));
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
    return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t size = 0;
    status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
    if (status != B_OK)
        return status;
    // A value that was found is not yet a result: the status returned is that of the decoding.
    return tbx::DecodeRef(static_cast<const char*>(data), static_cast<size_t>(size), ref);
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    std::string encoded;
    status_t status = tbx::EncodeRef(*ref, &encoded);
    if (status != B_OK)
        return status;
    // Only the value at index 0 is replaced; further refs under the same name stay.
    return ReplaceData(name, B_REF_TYPE, 0, encoded.data(), static_cast<ssize_t>(encoded.size()));
}

bool BMessage::HasRef(const char* name, int32 index) const
{
    return HasData(name, B_REF_TYPE, index);
}

// The value is a copy of the message's code and fields, taken before it is
// added, so a message may be added to itself.
status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
    status_t status = CheckName(name);
    if (status != B_OK)
        return status;
    if (message == nullptr)
        return B_BAD_VALUE;
    MessageField* field = fData->body.Find(name);
    if (field != nullptr && !field->HoldsMessages())
        return B_BAD_TYPE;
    try {
        // Copied before a new field is created. When a message with two fields is added to itself
        // under a new name, the copy has those two fields and the message ends with three; in the
        // other order the copy would hold the new, still empty field as well.
        auto nested = MakeNested(message->what, message->fData->body);
        if (field == nullptr)
            field = &fData->body.Add(std::make_unique<MessageField>(name, B_MESSAGE_TYPE, 0));
        field->AddMessage(std::move(nested));
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
    return FindMessage(name, 0, message);
}

// The found message is a fresh one: it was never delivered.
status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    const MessageField* field = nullptr;
    status_t status = LookUp(fData->body, name, B_MESSAGE_TYPE, index, &field);
    if (status != B_OK)
        return status;
    // `message` may be this same message, and then `nested` lives inside the Data about to be
    // replaced. So the body and code are copied out first and the old Data goes last. Building the
    // new Data aside also leaves `message` unchanged when memory runs out.
    const NestedMessage& nested = field->MessageAt(index);
    try {
        auto data = std::make_unique<Data>();
        data->body = nested.body;
        message->what = nested.what;
        message->fData = std::move(data);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
    return ReplaceMessage(name, 0, message);
}

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    MessageField* field = nullptr;
    status_t status = LookUp(fData->body, name, B_MESSAGE_TYPE, index, &field);
    if (status != B_OK)
        return status;
    try {
        // The copy is finished before the old value is replaced, so a message may take the place
        // of a value inside itself.
        field->ReplaceMessage(index, MakeNested(message->what, message->fData->body));
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

bool BMessage::HasMessage(const char* name, int32 index) const
{
    return HasData(name, B_MESSAGE_TYPE, index);
}

ssize_t BMessage::FlattenedSize() const
{
    size_t size = 0;
    // The result is a size or a negative error code, so callers must test for a value below 0
    // before using it as a length.
    status_t status = tbx::MessageWriter::ComputeSize(fData->body, &size);
    return status == B_OK ? static_cast<ssize_t>(size) : status;
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
    if (buffer == nullptr || size < 0)
        return B_BAD_VALUE;
    size_t needed = 0;
    status_t status = tbx::MessageWriter::ComputeSize(fData->body, &needed);
    if (status != B_OK)
        return status;
    // A larger buffer is fine: Write is given the size needed, not the size of the buffer.
    if (static_cast<size_t>(size) < needed)
        return B_BUFFER_OVERFLOW;
    tbx::MessageWriter::Write(what, fData->body, buffer, needed);
    return B_OK;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
    if (stream == nullptr)
        return B_BAD_VALUE;
    // The whole message is laid out in memory before the stream sees a byte, so an error in
    // measuring or allocating writes nothing. A stream that fails midway may still have taken part
    // of the message.
    size_t needed = 0;
    status_t status = tbx::MessageWriter::ComputeSize(fData->body, &needed);
    if (status != B_OK)
        return status;
    try {
        std::vector<char> buffer(needed);
        tbx::MessageWriter::Write(what, fData->body, buffer.data(), needed);
        status = WriteAll(stream, buffer.data(), needed);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    // The size is reported only when every byte was taken.
    if (status == B_OK && size != nullptr)
        *size = static_cast<ssize_t>(needed);
    return status;
}

// The input is parsed aside and taken over only when all of it is good;
// in every case the message ends as one that was never delivered.
status_t BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
    // This is the answer for a null buffer or a negative size, the two cases that skip the parser.
    status_t status = B_BAD_VALUE;
    uint32 newWhat = 0;
    MessageBody body;
    if (flatBuffer != nullptr && size >= 0) {
        if (static_cast<size_t>(size) > tbx::flat::kMaxSize) {
            status = B_BAD_DATA;
        } else {
            try {
                status = tbx::MessageReader(flatBuffer, static_cast<size_t>(size))
                             .Read(&newWhat, &body);
            } catch (const std::bad_alloc&) {
                status = B_NO_MEMORY;
            }
        }
    }
    // The parser may have filled part of the body before it failed, so that part is thrown away.
    if (status != B_OK) {
        body.Clear();
        newWhat = 0;
    }
    // Reached on failure as well, so old fields never survive a bad read. Resetting the delivery
    // record also lets go of the reply slot and the previous message.
    fData->body = std::move(body);
    fData->delivery = Delivery();
    what = newWhat;
    return status;
}

status_t BMessage::Unflatten(BDataIO* stream)
{
    // Kept when the stream is null; otherwise the read's result takes its place.
    status_t status = B_BAD_VALUE;
    std::vector<char> buffer;
    if (stream != nullptr) {
        try {
            status = ReadAll(stream, &buffer);
        } catch (const std::bad_alloc&) {
            status = B_NO_MEMORY;
        }
    }
    if (status != B_OK) {
        // Empties the message as every failed read does; the read's own
        // error is the one to report.
        (void)Unflatten(nullptr, 0);
        return status;
    }
    // Reading to the end only collected the bytes and tested the header; the fields are parsed
    // here.
    return Unflatten(buffer.data(), static_cast<ssize_t>(buffer.size()));
}

bool BMessage::IsSourceWaiting() const
{
    // Copies of a delivered message answer the same, since they share its slot.
    return fData->delivery.replySlot != nullptr;
}

bool BMessage::IsReply() const
{
    return fData->delivery.isReply;
}

bool BMessage::WasDelivered() const
{
    return fData->delivery.delivered;
}

const BMessage* BMessage::Previous() const
{
    // The pointer is borrowed from the delivery record and is null when there is no earlier
    // message. It may go bad once this message is assigned, unflattened or destroyed.
    return fData->delivery.previous.get();
}

bool BMessage::WasDropped() const
{
    return fData->delivery.wasDropped;
}

BPoint BMessage::DropPoint(BPoint* offset) const
{
    // Nothing here asks whether there was a drop, so check WasDropped first: without one, these
    // are just the record's initial points.
    if (offset != nullptr)
        *offset = fData->delivery.dropOffset;
    return fData->delivery.dropPoint;
}

void BMessage::PrintToStream() const
{
    // Prints the code and the fields to standard output; the delivery record is not passed on.
    tbx::MessagePrinter(stdout).Print(what, fData->body);
}

BMessage::Delivery& BMessage::DeliveryInfo()
{
    // The reference points into the current Data. Assigning to the message, or using it as the
    // target of FindMessage, replaces that Data and leaves the reference dangling; Unflatten
    // resets the record in place.
    return fData->delivery;
}

const BMessage::Delivery& BMessage::DeliveryInfo() const
{
    return fData->delivery;
}
