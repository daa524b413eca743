// The flattened form: exact bytes, round trips of every type, what is left
// out, versions and the stream forms.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "DataIO.h"
#include "GraphicsDefs.h"
#include "Message.h"
#include "MessageTestSupport.h"
#include "Messenger.h"

namespace {

using message_test::Flattened;
using message_test::FlatBuilder;

// 64 MiB, that is 67,108,864 bytes: the limit the size and endless-stream tests below measure
// against. It bounds the whole flattened message, not a single value.
constexpr size_t kMaxSize = 64 * 1024 * 1024;

// Returns the message even when reading fails, so a caller that cares must pass status. The tests
// start their status at B_ERROR, so a B_OK can only have come from Unflatten.
BMessage Unflattened(const std::string& bytes, status_t* status = nullptr)
{
    BMessage message;
    status_t result = message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
    if (status != nullptr)
        *status = result;
    return message;
}

// Supplies one message for the round trip, buffer and stream tests, with the extremes of the
// number types and fields of one and of several values. Pointers and messengers must stay out,
// because flattening drops them and a copy could then no longer equal the original.
BMessage EveryFlattenedType()
{
    BMessage message('all ');
    entry_ref ref("/home/user/Songs", "Beat 1.tbx");
    entry_ref unset;
    BMessage nested('row');
    nested.AddInt16("key", 36);
    nested.AddInt32("velocity", 100);
    const rgb_color color = make_color(1, 2, 3, 4);
    message.AddBool("bool", true);
    message.AddBool("bool", false);
    message.AddInt8("int8", -128);
    message.AddInt16("int16", -32768);
    message.AddInt32("int32", std::numeric_limits<int32>::min());
    message.AddInt64("int64", std::numeric_limits<int64>::max());
    // Negative zero compares equal to 0.0f, so its loss shows only in the sign bit, which the
    // round trip test looks at with std::signbit.
    message.AddFloat("float", -0.0f);
    message.AddFloat("float", std::numeric_limits<float>::infinity());
    message.AddDouble("double", 3.141592653589793);
    message.AddString("string", "tamborix");
    message.AddString("string", "");
    message.AddPoint("point", BPoint(-1.5f, 2.5f));
    message.AddRect("rect", BRect(10, 20, 310, 210));
    message.AddData("color", B_RGB_COLOR_TYPE, &color, sizeof(color));
    message.AddRef("ref", &ref);
    // A ref that was never set must come back unset rather than fail or take over the value before
    // it.
    message.AddRef("ref", &unset);
    message.AddMessage("message", &nested);
    message.AddMessage("message", &nested);
    // The explicit length 3 matters: the data begins with a zero byte, at which a C string would
    // already end. The last argument makes the field variable in size, so the empty value can
    // follow under the same name.
    message.AddData("raw", B_RAW_TYPE, "\x00\x01\xff", 3, false);
    message.AddData("raw", B_RAW_TYPE, "", 0, false);
    message.AddData("fixedraw", B_RAW_TYPE, "ab", 2, true);
    message.AddData("fixedraw", B_RAW_TYPE, "cd", 2, true);
    return message;
}

// Shows the fixed-size layout: the value size, 4, is written once for the field and the values
// follow without lengths of their own. The result is checked against FlatBuilder and FlatBuilder
// against literal bytes, so a mistake shared by Flatten and the builder would still be caught.
TEST(MessageFlatten, WritesTheDocumentedBytes)
{
    BMessage message('demo');
    message.AddInt32("speed", 200);
    const std::string expected = FlatBuilder()
                                     .Header()
                                     .Body('demo', 1)
                                     .Field('LONG', 1, "speed", 1)
                                     .U32(4)
                                     .U32(200)
                                     .Data();
    EXPECT_EQ(Flattened(message), expected);
    EXPECT_EQ(message.FlattenedSize(), static_cast<ssize_t>(expected.size()));
    // The example of documentation/message-format.md, byte for byte.
    const unsigned char documented[] = {0x54, 0x42, 0x58, 0x4D, 0x01, 0x00, 0x00, 0x00, 0x6F,
        0x6D, 0x65, 0x64, 0x01, 0x00, 0x00, 0x00, 0x47, 0x4E, 0x4F, 0x4C, 0x01, 0x05, 0x73, 0x70,
        0x65, 0x65, 0x64, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00};
    EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(documented), sizeof(documented)));
}

// The counterpart for variable-size fields: the flag after the type is 0 and each value carries
// its own length. The field order expected here is the order of the Add calls.
TEST(MessageFlatten, WritesStringsRefsAndNestedMessagesWithTheirLengths)
{
    BMessage nested('row');
    nested.AddInt8("note", 1);
    BMessage message('New');
    message.AddString("s", "ab");
    entry_ref ref("/d", "f");
    message.AddRef("r", &ref);
    message.AddMessage("m", &nested);
    // A nested message is only a body, without the header that starts the outermost one. Its
    // length comes from the enclosing Value.
    const std::string nestedBody
        = FlatBuilder().Body('row', 1).Field('BYTE', 1, "note", 1).U32(1).U8(1).Data();
    // A ref is two length-prefixed strings, directory then name, and the pair is wrapped in one
    // more length when it becomes a field value.
    const std::string refBytes = FlatBuilder().Value("/d").Value("f").Data();
    const std::string expected = FlatBuilder()
                                     .Header()
                                     .Body(0x004E6577, 3)
                                     .Field('CSTR', 0, "s", 1)
                                     .Value("ab")
                                     .Field('RREF', 0, "r", 1)
                                     .Value(refBytes)
                                     .Field('MSGG', 0, "m", 1)
                                     .Value(nestedBody)
                                     .Data();
    EXPECT_EQ(Flattened(message), expected);
}

TEST(MessageFlatten, RoundTripsEveryType)
{
    const BMessage original = EveryFlattenedType();
    status_t status = B_ERROR;
    // The copy is built from bytes alone, so whatever it holds must have survived in the flattened
    // form.
    BMessage copy = Unflattened(Flattened(original), &status);
    ASSERT_EQ(status, B_OK);
    EXPECT_SAME_MESSAGE(copy, original);

    // Read back through the typed API as well, not only byte for byte.
    EXPECT_FALSE(copy.GetBool("bool", 1, true));
    // The defaults passed to the getters differ from the expected values, so a missing field fails
    // the check instead of passing by its default.
    EXPECT_EQ(copy.GetInt8("int8", 0), -128);
    EXPECT_EQ(copy.GetInt16("int16", 0), -32768);
    EXPECT_EQ(copy.GetInt32("int32", 0), std::numeric_limits<int32>::min());
    EXPECT_EQ(copy.GetInt64("int64", 0), std::numeric_limits<int64>::max());
    EXPECT_TRUE(std::signbit(copy.GetFloat("float", 0, 1)));
    EXPECT_TRUE(std::isinf(copy.GetFloat("float", 1, 0)));
    EXPECT_EQ(copy.GetDouble("double", 0), 3.141592653589793);
    EXPECT_STREQ(copy.GetString("string", nullptr), "tamborix");
    EXPECT_EQ(copy.GetPoint("point", BPoint()), BPoint(-1.5f, 2.5f));
    EXPECT_EQ(copy.GetRect("rect", BRect()), BRect(10, 20, 310, 210));
    entry_ref ref;
    ASSERT_EQ(copy.FindRef("ref", &ref), B_OK);
    EXPECT_EQ(ref, entry_ref("/home/user/Songs", "Beat 1.tbx"));
    // The same ref variable still holds the song found just before, so IsSet() turning false
    // proves that reading an unset ref overwrites it.
    ASSERT_EQ(copy.FindRef("ref", 1, &ref), B_OK);
    EXPECT_FALSE(ref.IsSet());
    BMessage row;
    ASSERT_EQ(copy.FindMessage("message", 1, &row), B_OK);
    EXPECT_EQ(row.what, uint32('row'));
    EXPECT_EQ(row.GetInt32("velocity", 0), 100);

    // A fixed raw field stays fixed: a value of another size is refused.
    EXPECT_EQ(copy.AddData("fixedraw", B_RAW_TYPE, "xyz", 3), B_BAD_VALUE);
    // The variable-size field already holds values of 3 and 0 bytes and takes another, which shows
    // that the fixed flag is restored for each field separately.
    EXPECT_EQ(copy.AddData("raw", B_RAW_TYPE, "xyz", 3), B_OK);
}

TEST(MessageFlatten, RoundTripsAnEmptyMessage)
{
    BMessage message('New');
    std::string bytes = Flattened(message);
    EXPECT_EQ(bytes, FlatBuilder().Header().Body('New', 0).Data());
    status_t status = B_ERROR;
    BMessage copy = Unflattened(bytes, &status);
    EXPECT_EQ(status, B_OK);
    EXPECT_EQ(copy.what, uint32('New'));
    EXPECT_TRUE(copy.IsEmpty());
}

// The expected message is built without the pointer and messenger and must give identical bytes,
// so the stored field count must leave the dropped fields out as well.
TEST(MessageFlatten, LeavesPointersAndMessengersOut)
{
    int target = 0;
    BMessage message('drgr');
    message.AddPointer("instrumentRow", &target);
    message.AddInt32("kept", 1);
    message.AddMessenger("be:sender", BMessenger::FromTokens(3, 4));
    BMessage nested('nest');
    nested.AddPointer("p", &target);
    message.AddMessage("nested", &nested);

    BMessage expected('drgr');
    expected.AddInt32("kept", 1);
    // The nested message loses its only field but stays as an empty message; dropping applies to
    // the pointer inside, not to the field that holds the nested message.
    BMessage nestedWithoutPointer('nest');
    expected.AddMessage("nested", &nestedWithoutPointer);
    EXPECT_EQ(Flattened(message), Flattened(expected));
    // FlattenedSize has to skip the same fields as Flatten, or callers would allocate a buffer of
    // the wrong size.
    EXPECT_EQ(message.FlattenedSize(), expected.FlattenedSize());

    status_t status = B_ERROR;
    BMessage copy = Unflattened(Flattened(message), &status);
    ASSERT_EQ(status, B_OK);
    EXPECT_FALSE(copy.HasPointer("instrumentRow"));
    EXPECT_FALSE(copy.HasMessenger("be:sender"));
    EXPECT_EQ(copy.GetInt32("kept", 0), 1);

    // In the process, they are kept like any value.
    EXPECT_EQ(message.GetPointer("instrumentRow", nullptr), &target);
    BMessenger messenger;
    ASSERT_EQ(message.FindMessenger("be:sender", &messenger), B_OK);
    EXPECT_EQ(messenger.LooperToken(), 3);
    EXPECT_EQ(messenger.HandlerToken(), 4);
}

TEST(MessageFlatten, RefusesABufferTooSmall)
{
    BMessage message = EveryFlattenedType();
    ssize_t size = message.FlattenedSize();
    ASSERT_GT(size, 0);
    // Ten spare bytes filled with 0x55 act as a guard area: any byte written beyond the message
    // would change them.
    std::string buffer(static_cast<size_t>(size) + 10, '\x55');
    EXPECT_EQ(message.Flatten(buffer.data(), size - 1), B_BUFFER_OVERFLOW);
    EXPECT_EQ(message.Flatten(nullptr, size), B_BAD_VALUE);
    // A buffer larger than needed is accepted, and only the first size bytes are used.
    EXPECT_EQ(message.Flatten(buffer.data(), size + 10), B_OK);
    EXPECT_EQ(buffer.substr(0, size), Flattened(message));
    EXPECT_EQ(buffer.substr(size), std::string(10, '\x55'));   // nothing written past the end
}

// Builds from the inside out: the leaf holds levels and each wrapper holds its own depth, 0 being
// the outermost. NestedDeep(2) gives node 0, containing node 1, containing the leaf with level 2,
// so there are levels + 1 messages in all.
BMessage NestedDeep(int levels)
{
    BMessage message('leaf');
    message.AddInt32("level", levels);
    for (int i = levels - 1; i >= 0; i--) {
        BMessage outer('node');
        outer.AddInt32("level", i);
        outer.AddMessage("child", &message);
        message = outer;
    }
    return message;
}

// The outermost message does not count as a level: 64 messages nested below it are accepted, 65
// are not.
TEST(MessageFlatten, NestsUpTo64LevelsAndRefusesDeeper)
{
    BMessage deepest = NestedDeep(64);
    status_t status = B_ERROR;
    BMessage copy = Unflattened(Flattened(deepest), &status);
    ASSERT_EQ(status, B_OK);
    EXPECT_SAME_MESSAGE(copy, deepest);

    BMessage tooDeep = NestedDeep(65);
    EXPECT_EQ(tooDeep.FlattenedSize(), B_BAD_VALUE);
    // 65,536 bytes are ample for 66 small messages, so B_BAD_VALUE here comes from the depth and
    // not from lack of room, which would be B_BUFFER_OVERFLOW.
    std::string buffer(1 << 16, '\0');
    EXPECT_EQ(tooDeep.Flatten(buffer.data(), static_cast<ssize_t>(buffer.size())), B_BAD_VALUE);
    message_test::StringWriter writer(SIZE_MAX);
    EXPECT_EQ(tooDeep.Flatten(&writer), B_BAD_VALUE);
    // The depth must be checked before the first write, so that a refused message leaves no
    // partial output in the stream.
    EXPECT_EQ(writer.Data(), "");
}

TEST(MessageFlatten, RefusesAMessageLargerThanTheFormAllows)
{
    BMessage message;
    // One half is 33,554,432 bytes and fits with its header and field data. Two halves fill the 64
    // MiB with values alone, so the bytes around them push the total over the limit.
    std::string half(kMaxSize / 2, 'x');
    ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, half.data(), static_cast<ssize_t>(half.size())),
        B_OK);
    EXPECT_GT(message.FlattenedSize(), 0);
    ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, half.data(), static_cast<ssize_t>(half.size())),
        B_OK);
    EXPECT_EQ(message.FlattenedSize(), B_BAD_VALUE);
    message_test::StringWriter writer(SIZE_MAX);
    EXPECT_EQ(message.Flatten(&writer), B_BAD_VALUE);
    EXPECT_EQ(writer.Data(), "");
}

// The body stays the same throughout and only the version in the header changes, so the outcome
// depends on nothing else. Version 1.9 is read like 1.0.
TEST(MessageFlatten, ReadsNewerMinorVersionsButNoOtherMajorVersion)
{
    const std::string body
        = FlatBuilder().Body('tbrx', 1).Field('LONG', 1, "v", 1).U32(4).U32(7).Data();
    status_t status = B_ERROR;
    BMessage minor = Unflattened(FlatBuilder().Header(1, 9).Bytes(body).Data(), &status);
    EXPECT_EQ(status, B_OK);
    EXPECT_EQ(minor.GetInt32("v", 0), 7);

    for (uint16 major : {0, 2, 0xffff}) {
        // The message starts with content so that the checks below prove that a failed Unflatten
        // clears it, what included, instead of keeping the old fields.
        BMessage message('full');
        message.AddInt32("old", 1);
        std::string bytes = FlatBuilder().Header(major, 0).Bytes(body).Data();
        EXPECT_EQ(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())),
            B_UNSUPPORTED)
            << major;
        EXPECT_EQ(message.what, 0u);
        EXPECT_TRUE(message.IsEmpty());
    }
}

TEST(MessageFlatten, UnflattenReplacesEverythingAndForgetsTheDelivery)
{
    BMessage message('old ');
    message.AddString("old", "field");
    // Delivery state is not part of the flattened bytes, so Unflatten has to reset it itself;
    // otherwise a message read from data would still look delivered or like a reply.
    message.DeliveryInfo().delivered = true;
    message.DeliveryInfo().isReply = true;
    BMessage source('new ');
    source.AddInt32("new", 1);
    std::string bytes = Flattened(source);
    ASSERT_EQ(message.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
    EXPECT_SAME_MESSAGE(message, source);
    EXPECT_FALSE(message.WasDelivered());
    EXPECT_FALSE(message.IsReply());
}

TEST(MessageStream, WritesAndReadsThroughShortTransfers)
{
    const BMessage original = EveryFlattenedType();
    const std::string expected = Flattened(original);
    // Sizes 1 and 7 split numbers and strings across transfers, so both directions must loop until
    // everything has moved. The output may not depend on the size.
    for (size_t chunk : {size_t(1), size_t(7), size_t(4096)}) {
        message_test::StringWriter writer(chunk);
        ssize_t written = 0;
        ASSERT_EQ(original.Flatten(&writer, &written), B_OK) << chunk;
        EXPECT_EQ(written, static_cast<ssize_t>(expected.size()));
        EXPECT_EQ(writer.Data(), expected);

        message_test::StringReader reader(writer.Data(), chunk);
        BMessage copy;
        ASSERT_EQ(copy.Unflatten(&reader), B_OK) << chunk;
        EXPECT_SAME_MESSAGE(copy, original);
    }
}

TEST(MessageStream, PassesStreamErrorsOn)
{
    const BMessage original = EveryFlattenedType();
    const std::string bytes = Flattened(original);

    message_test::StringWriter failingWriter(16, 20);
    EXPECT_EQ(original.Flatten(&failingWriter), B_IO_ERROR);

    // The data is cut after 30 bytes, when part of the message has already been read. The stream's
    // own error must come back unchanged, not as B_BAD_DATA, and the half-read message must end up
    // empty.
    message_test::FailingReader failingReader(bytes.substr(0, 30), B_PERMISSION_DENIED);
    BMessage message('full');
    message.AddInt32("x", 1);
    EXPECT_EQ(message.Unflatten(&failingReader), B_PERMISSION_DENIED);
    EXPECT_EQ(message.what, 0u);
    EXPECT_TRUE(message.IsEmpty());

    // The cast picks the stream overload; a null stream is reported as B_BAD_VALUE.
    EXPECT_EQ(message.Unflatten(static_cast<BDataIO*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(original.Flatten(static_cast<BDataIO*>(nullptr)), B_BAD_VALUE);
}

// The stream must end where the message ends, so one extra byte makes an otherwise valid message
// fail. Other data cannot simply follow a message in the same stream.
TEST(MessageStream, RefusesTrailingBytesAfterTheMessage)
{
    message_test::StringReader reader(Flattened(EveryFlattenedType()) + "x", 4096);
    BMessage message;
    EXPECT_EQ(message.Unflatten(&reader), B_BAD_DATA);
    EXPECT_TRUE(message.IsEmpty());
}

TEST(MessageStream, StopsReadingAnEndlessStreamAtTheLimit)
{
    // A valid beginning followed by zeros for ever: the reader must give up
    // after the largest message the form allows, not read on.
    std::string start = FlatBuilder().Header().Body('tbrx', 1).Field('RAWT', 0, "raw", 1).Data();
    message_test::EndlessReader endless(start);
    BMessage message;
    EXPECT_EQ(message.Unflatten(&endless), B_BAD_DATA);
    EXPECT_TRUE(message.IsEmpty());
    // The reader has to pass the limit to know that the stream is too long, but may overshoot by
    // at most 64 KiB and one byte: 67,174,401 bytes in total.
    EXPECT_GT(endless.BytesRead(), kMaxSize);
    EXPECT_LE(endless.BytesRead(), kMaxSize + 64 * 1024 + 1);
}

// Unlike the endless stream above, this one is wrong from its first bytes, so it must be refused
// within 65,536 bytes instead of being read up to the 64 MiB limit.
TEST(MessageStream, GivesUpAtOnceOnAStreamThatIsNoMessage)
{
    message_test::EndlessReader garbage("this is a text file, not a song");
    BMessage message;
    EXPECT_EQ(message.Unflatten(&garbage), B_BAD_DATA);
    EXPECT_LE(garbage.BytesRead(), 64u * 1024);

    // A stream that ends before any header is bad data too, not an empty message.
    message_test::StringReader empty("", 10);
    EXPECT_EQ(message.Unflatten(&empty), B_BAD_DATA);
}

}   // namespace
