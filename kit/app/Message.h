#pragma once
// A message: a 32-bit code (`what`) and named, typed fields, each holding one
// or more values in the order they were added. Field names keep the order of
// their first addition.
//
// Find* answers B_NAME_NOT_FOUND for a missing name, B_BAD_TYPE for a name of
// another type and B_BAD_INDEX for a missing index, and leaves the output
// untouched; it never makes a value up. Add* to an existing name of another
// type answers B_BAD_TYPE.
//
// Names are 1 to 255 bytes. AddData stores the types of TypeConstants.h
// except B_ANY_TYPE (a wildcard for Find, Has, GetInfo and CountNames) and
// B_MESSAGE_TYPE (nested messages go through AddMessage and FindMessage);
// other codes answer B_BAD_TYPE, so data of the program's own kinds goes into
// B_RAW_TYPE fields. A value must fit its type, else B_BAD_VALUE: the type's
// size, a bool 0 or 1, a string NUL-terminated without other NUL bytes, and
// no value larger than a flattened message may be (64 MiB).
// FindString's pointer stays valid until that value is replaced or removed
// or the message is emptied, assigned or unflattened.
//
// Flatten/Unflatten use the byte form described in documentation/message-format.md.
// Unflatten takes untrusted input: it checks every length, rejects unknown
// types and trailing bytes, and leaves the message empty on failure. Pointer
// and messenger fields are process-local: they are not written by Flatten.

#include <memory>
#include <string>

#include "AppDefs.h"
#include "EntryRef.h"
#include "Point.h"
#include "Rect.h"
#include "SupportDefs.h"
#include "TypeConstants.h"

class BDataIO;
struct BReplySlot;
class BHandler;
class BMessenger;

class BMessage {
public:
    uint32 what = 0;

    BMessage();
    explicit BMessage(uint32 what);
    BMessage(const BMessage& other);
    BMessage& operator=(const BMessage& other);
    virtual ~BMessage();

    // Fields.
    status_t GetInfo(type_code typeRequested, int32 index, const char** nameFound,
        type_code* typeFound, int32* countFound = nullptr) const;
    status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
    int32 CountNames(type_code type) const;   // B_ANY_TYPE counts all
    bool IsEmpty() const;
    status_t MakeEmpty();   // drops all fields, keeps `what`
    status_t RemoveName(const char* name);
    status_t RemoveData(const char* name, int32 index = 0);
    bool HasData(const char* name, type_code type, int32 index = 0) const;

    status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
        bool isFixedSize = true, int32 count = 1);
    status_t FindData(const char* name, type_code type, int32 index, const void** data,
        ssize_t* numBytes) const;
    status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
    status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
        ssize_t numBytes);

#define TBX_MESSAGE_TYPE_API(Name, Type)                                                 \
    status_t Add##Name(const char* name, Type value);                                  \
    status_t Find##Name(const char* name, Type* value) const;                          \
    status_t Find##Name(const char* name, int32 index, Type* value) const;             \
    status_t Replace##Name(const char* name, Type value);                              \
    status_t Replace##Name(const char* name, int32 index, Type value);                 \
    bool Has##Name(const char* name, int32 index = 0) const;                           \
    Type Get##Name(const char* name, Type defaultValue) const;                         \
    Type Get##Name(const char* name, int32 index, Type defaultValue) const;

    TBX_MESSAGE_TYPE_API(Bool, bool)
    TBX_MESSAGE_TYPE_API(Int8, int8)
    TBX_MESSAGE_TYPE_API(Int16, int16)
    TBX_MESSAGE_TYPE_API(Int32, int32)
    TBX_MESSAGE_TYPE_API(Int64, int64)
    TBX_MESSAGE_TYPE_API(Float, float)
    TBX_MESSAGE_TYPE_API(Double, double)
    TBX_MESSAGE_TYPE_API(Point, BPoint)
    TBX_MESSAGE_TYPE_API(Rect, BRect)
    TBX_MESSAGE_TYPE_API(Pointer, void*)
#undef TBX_MESSAGE_TYPE_API

    status_t AddString(const char* name, const char* value);
    status_t AddString(const char* name, const std::string& value);
    status_t FindString(const char* name, const char** value) const;
    status_t FindString(const char* name, int32 index, const char** value) const;
    status_t FindString(const char* name, std::string* value) const;
    status_t FindString(const char* name, int32 index, std::string* value) const;
    status_t ReplaceString(const char* name, const char* value);
    status_t ReplaceString(const char* name, int32 index, const char* value);
    bool HasString(const char* name, int32 index = 0) const;
    const char* GetString(const char* name, const char* defaultValue) const;

    status_t AddMessenger(const char* name, const BMessenger& value);
    status_t FindMessenger(const char* name, BMessenger* value) const;
    status_t FindMessenger(const char* name, int32 index, BMessenger* value) const;
    status_t ReplaceMessenger(const char* name, const BMessenger& value);
    bool HasMessenger(const char* name, int32 index = 0) const;

    status_t AddRef(const char* name, const entry_ref* ref);
    status_t FindRef(const char* name, entry_ref* ref) const;
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
    status_t ReplaceRef(const char* name, const entry_ref* ref);
    bool HasRef(const char* name, int32 index = 0) const;

    status_t AddMessage(const char* name, const BMessage* message);
    status_t FindMessage(const char* name, BMessage* message) const;
    status_t FindMessage(const char* name, int32 index, BMessage* message) const;
    status_t ReplaceMessage(const char* name, const BMessage* message);
    status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
    bool HasMessage(const char* name, int32 index = 0) const;

    // The byte form.
    ssize_t FlattenedSize() const;
    [[nodiscard]] status_t Flatten(char* buffer, ssize_t size) const;
    [[nodiscard]] status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
    [[nodiscard]] status_t Unflatten(const char* flatBuffer, ssize_t size);
    // Reads to the end of the stream, but gives up after 64 MiB (the largest
    // flattened message) or as soon as the bytes cannot be a message.
    [[nodiscard]] status_t Unflatten(BDataIO* stream);

    // Delivery. A message that was delivered knows who sent it and how.
    bool IsSourceWaiting() const;   // a synchronous sender waits for the reply
    bool IsSourceRemote() const { return false; }
    bool IsReply() const;
    bool WasDelivered() const;
    BMessenger ReturnAddress() const;
    const BMessage* Previous() const;   // the message this one answers

    // Sends a reply to the return address. A synchronous sender receives it
    // as its reply; otherwise it goes to the reply handler the sender named.
    status_t SendReply(uint32 command, BHandler* replyTo = nullptr);
    status_t SendReply(BMessage* reply, BHandler* replyTo = nullptr, bigtime_t timeout = -1);
    status_t SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t sendTimeout = -1,
        bigtime_t replyTimeout = -1);

    // Drag and drop.
    bool WasDropped() const;
    BPoint DropPoint(BPoint* offset = nullptr) const;   // screen coordinates

    void PrintToStream() const;

    // For the platform layer only: how the message travels.
    struct Delivery;
    Delivery& DeliveryInfo();
    const Delivery& DeliveryInfo() const;

private:
    struct Data;
    std::unique_ptr<Data> fData;
};

// How a message travels; kept apart from its fields so that copying a message
// for a reply or a broadcast is explicit about it. A copy of a message (copy
// constructor, assignment) carries the delivery too, reply slot included: a
// copy a handler keeps can still be answered, and the first answer from any
// of the copies is the reply. Messages made by FindMessage or Unflatten were
// never delivered.
struct BMessage::Delivery {
    bool delivered = false;
    bool isReply = false;
    bool wasDropped = false;
    BPoint dropPoint;
    BPoint dropOffset;
    // Where replies go (looper and handler tokens of a BMessenger), and the
    // waiting sender's reply slot when the send was synchronous.
    int32 replyLooperToken = -1;
    int32 replyHandlerToken = -1;
    std::shared_ptr<BReplySlot> replySlot;
    std::shared_ptr<BMessage> previous;
};
