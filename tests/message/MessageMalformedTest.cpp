// Unflatten is where untrusted bytes come in (song files, the preferences
// file, resources): every malformation must fail cleanly, leaving an empty
// message behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsDefs.h"
#include "Message.h"
#include "MessageTestSupport.h"

namespace {

using message_test::Flattened;
using message_test::FlatBuilder;

constexpr size_t kMaxSize = 64 * 1024 * 1024;

// A message with every flattened type and two levels of nesting.
BMessage Rich()
{
    BMessage row('row');
    row.AddInt16("key", 42);
    row.AddInt32("velocity", 127);
    for (int8 s = 0; s < 8; s++)
        row.AddInt8("note", s % 3);
    BMessage part('part');
    part.AddMessage("row", &row);
    part.AddMessage("row", &row);

    BMessage message('tbrx');
    message.AddString("signature", "tamborix");
    message.AddFloat("version", 1.0f);
    message.AddBool("flag", true);
    message.AddInt64("time", 1234567890123);
    message.AddDouble("ratio", 0.5);
    message.AddPoint("where", BPoint(1, 2));
    message.AddRect("frame", BRect(0, 0, 97, 17));
    const rgb_color color = make_color(10, 20, 30);
    message.AddData("color", B_RGB_COLOR_TYPE, &color, sizeof(color));
    entry_ref ref("/songs", "a.tbx");
    message.AddRef("refs", &ref);
    message.AddData("raw", B_RAW_TYPE, "xyz", 3, false);
    message.AddData("fixed", B_RAW_TYPE, "ab", 2, true);
    message.AddMessage("part", &part);
    return message;
}

// Unflattens into a message that holds something, so that a failure has to
// empty it.
status_t UnflattenIntoFull(const std::string& bytes, BMessage* message)
{
    *message = BMessage('full');
    message->AddInt32("stale", 1);
    return message->Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
}

std::string Header()
{
    return FlatBuilder().Header().Data();
}

struct MalformedCase {
    const char* label;
    std::string bytes;
    status_t expected;
};

std::vector<MalformedCase> MalformedCases()
{
    auto body = [](uint32 fields) { return FlatBuilder().Header().Body('test', fields); };
    auto int32Field = [&](const std::string& name, uint32 count) {
        return body(1).Field('LONG', 1, name, count).U32(4);
    };
    std::string validNested = FlatBuilder().Body('row', 0).Data();
    auto refValue = [&](const std::string& directory, const std::string& leaf) {
        return body(1)
            .Field('RREF', 0, "r", 1)
            .Value(FlatBuilder().Value(directory).Value(leaf).Data())
            .Data();
    };
    auto nestedLevels = [](int levels) {
        // `levels` messages nested below the outermost one, each the single
        // value of a field "c" of its parent.
        std::string inner = FlatBuilder().Body('leaf', 0).Data();
        for (int i = 1; i < levels; i++)
            inner = FlatBuilder().Body('node', 1).Field('MSGG', 0, "c", 1).Value(inner).Data();
        return FlatBuilder().Header().Body('top ', 1).Field('MSGG', 0, "c", 1).Value(inner).Data();
    };

    return {
        {"empty input", "", B_BAD_DATA},
        {"header only", Header(), B_BAD_DATA},
        {"wrong magic", FlatBuilder().Header(1, 0, "TBXm").Body('test', 0).Data(), B_BAD_DATA},
        {"newer major version", FlatBuilder().Header(2, 0).Body('test', 0).Data(), B_UNSUPPORTED},
        {"field count past the end", body(0x80000000u).Data(), B_BAD_DATA},
        {"huge fixed count", int32Field("v", 0x80000000u).U32(1).Data(), B_BAD_DATA},
        {"fixed count one too many", int32Field("v", 2).U32(1).Data(), B_BAD_DATA},
        {"size times count wraps 32 bits",
            body(1).Field('RAWT', 1, "r", 0x10000).U32(0x10000).U32(0).Data(), B_BAD_DATA},
        {"huge variable count", body(1).Field('CSTR', 0, "s", 0x7fffffff).Value("a").Data(),
            B_BAD_DATA},
        {"string length past the end", body(1).Field('CSTR', 0, "s", 1).U32(100).Bytes("ab").Data(),
            B_BAD_DATA},
        {"string length 2^32-1", body(1).Field('CSTR', 0, "s", 1).U32(0xffffffffu).Data(),
            B_BAD_DATA},
        {"no values", body(1).Field('LONG', 1, "v", 0).U32(4).Data(), B_BAD_DATA},
        {"empty name", int32Field("", 1).U32(1).Data(), B_BAD_DATA},
        {"name with NUL", int32Field(std::string("a\0b", 3), 1).U32(1).Data(), B_BAD_DATA},
        {"name past the end", body(1).U32('LONG').U8(1).U8(200).Bytes("abc").Data(), B_BAD_DATA},
        {"duplicate name",
            body(2)
                .Field('LONG', 1, "v", 1)
                .U32(4)
                .U32(1)
                .Field('CSTR', 0, "v", 1)
                .Value("x")
                .Data(),
            B_BAD_DATA},
        {"unknown type", body(1).Field('ZZZZ', 0, "z", 1).Value("x").Data(), B_BAD_DATA},
        {"wildcard type", body(1).Field('ANYT', 0, "z", 1).Value("x").Data(), B_BAD_DATA},
        {"pointer field",
            body(1).Field('PNTR', 1, "p", 1).U32(8).Bytes(std::string(8, '\1')).Data(),
            B_BAD_DATA},
        {"messenger field",
            body(1).Field('MSNG', 1, "m", 1).U32(8).Bytes(std::string(8, '\1')).Data(), B_BAD_DATA},
        {"unknown flag", body(1).Field('LONG', 3, "v", 1).U32(4).U32(1).Data(), B_BAD_DATA},
        {"string marked fixed", body(1).Field('CSTR', 1, "s", 1).U32(1).Bytes("a").Data(),
            B_BAD_DATA},
        {"int32 marked variable", body(1).Field('LONG', 0, "v", 1).Value("abcd").Data(),
            B_BAD_DATA},
        {"int32 of 2 bytes", body(1).Field('LONG', 1, "v", 1).U32(2).U16(1).Data(), B_BAD_DATA},
        {"raw item size 0", body(1).Field('RAWT', 1, "r", 5).U32(0).Data(), B_BAD_DATA},
        {"bool of 2", body(1).Field('BOOL', 1, "b", 2).U32(1).U8(1).U8(2).Data(), B_BAD_DATA},
        {"string with NUL", body(1).Field('CSTR', 0, "s", 1).Value(std::string("a\0b", 3)).Data(),
            B_BAD_DATA},
        {"ref without name",
            body(1).Field('RREF', 0, "r", 1).Value(FlatBuilder().Value("/d").Data()).Data(),
            B_BAD_DATA},
        {"ref leaf with slash",
            refValue("/d", "a/b"),
            B_BAD_DATA},
        {"ref leaf ..",
            refValue("/d", ".."),
            B_BAD_DATA},
        {"ref with bytes after the name",
            body(1)
                .Field('RREF', 0, "r", 1)
                .Value(FlatBuilder().Value("/d").Value("f").U8(0).Data())
                .Data(),
            B_BAD_DATA},
        {"nested message shorter than its value",
            body(1).Field('MSGG', 0, "m", 1).Value(validNested + "x").Data(), B_BAD_DATA},
        {"nested message longer than its value",
            body(1).Field('MSGG', 0, "m", 1).Value(validNested.substr(0, 6)).Data(), B_BAD_DATA},
        {"nested message value hiding a field of its parent",
            body(2)
                .Field('MSGG', 0, "m", 1)
                .Value(validNested + FlatBuilder().Field('LONG', 1, "v", 1).U32(4).U32(1).Data())
                .Data(),
            B_BAD_DATA},
        {"nested message running into the next field",
            body(2)
                .Field('MSGG', 0, "m", 1)
                .U32(4)
                .Bytes(FlatBuilder().Body('row', 1).Data())
                .Field('LONG', 1, "v", 1)
                .U32(4)
                .U32(1)
                .Data(),
            B_BAD_DATA},
        {"nested message with a header",
            body(1).Field('MSGG', 0, "m", 1).Value(Header() + validNested).Data(), B_BAD_DATA},
        {"65 levels of nesting", nestedLevels(65), B_BAD_DATA},
        {"10000 levels of nesting", nestedLevels(10000), B_BAD_DATA},
        {"trailing byte", int32Field("v", 1).U32(1).U8(0).Data(), B_BAD_DATA},
        {"trailing message", Flattened(BMessage('a')) + Flattened(BMessage('b')), B_BAD_DATA},
    };
}

void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.label;
}

class MessageMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(MessageMalformed, FailsAndLeavesAnEmptyMessage)
{
    const MalformedCase& c = GetParam();
    BMessage message;
    EXPECT_EQ(UnflattenIntoFull(c.bytes, &message), c.expected) << c.label;
    EXPECT_EQ(message.what, 0u) << c.label;
    EXPECT_TRUE(message.IsEmpty()) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Inputs, MessageMalformed, testing::ValuesIn(MalformedCases()),
    [](const testing::TestParamInfo<MalformedCase>& test) { return std::to_string(test.index); });

TEST(MessageWellFormedEdges, AreAccepted)
{
    // The limits themselves are allowed: 64 levels of nesting, a 255-byte
    // name, a fixed raw item of one byte, a bool 0 and 1.
    std::string inner = FlatBuilder().Body('leaf', 0).Data();
    for (int i = 1; i < 64; i++)
        inner = FlatBuilder().Body('node', 1).Field('MSGG', 0, "c", 1).Value(inner).Data();
    std::string deep
        = FlatBuilder().Header().Body('top ', 1).Field('MSGG', 0, "c", 1).Value(inner).Data();
    BMessage message;
    EXPECT_EQ(UnflattenIntoFull(deep, &message), B_OK);
    EXPECT_EQ(Flattened(message), deep);

    std::string edges = FlatBuilder()
                            .Header()
                            .Body('edge', 3)
                            .Field('LONG', 1, std::string(255, 'n'), 1)
                            .U32(4)
                            .U32(1)
                            .Field('RAWT', 1, "r", 3)
                            .U32(1)
                            .Bytes("abc")
                            .Field('BOOL', 1, "b", 2)
                            .U32(1)
                            .U8(0)
                            .U8(1)
                            .Data();
    EXPECT_EQ(UnflattenIntoFull(edges, &message), B_OK);
    EXPECT_EQ(Flattened(message), edges);
}

TEST(MessageMalformedArguments, AreRefused)
{
    BMessage message;
    std::string bytes = Flattened(Rich());
    EXPECT_EQ(message.Unflatten(nullptr, 10), B_BAD_VALUE);
    EXPECT_EQ(message.Unflatten(bytes.data(), -1), B_BAD_VALUE);
    EXPECT_TRUE(message.IsEmpty());

    // Larger than any flattened message may be, even though it starts well.
    std::string huge = bytes;
    huge.resize(kMaxSize + 1, '\0');
    EXPECT_EQ(UnflattenIntoFull(huge, &message), B_BAD_DATA);
    EXPECT_TRUE(message.IsEmpty());
}

TEST(MessageTruncation, FailsCleanlyAtEveryLength)
{
    const std::string bytes = Flattened(Rich());
    ASSERT_GT(bytes.size(), 200u);
    for (size_t length = 0; length < bytes.size(); length++) {
        BMessage message;
        status_t status = UnflattenIntoFull(bytes.substr(0, length), &message);
        EXPECT_EQ(status, B_BAD_DATA) << "length " << length;
        EXPECT_EQ(message.what, 0u) << "length " << length;
        EXPECT_TRUE(message.IsEmpty()) << "length " << length;
    }
    BMessage whole;
    EXPECT_EQ(UnflattenIntoFull(bytes, &whole), B_OK);
    EXPECT_SAME_MESSAGE(whole, Rich());
}

// The form has one way to write each message, so whatever a damaged input
// still reads as must flatten back to exactly that input. Every byte is
// damaged in turn, in a few ways.
TEST(MessageCorruption, NeverCrashesAndWhatIsReadFlattensBackToTheInput)
{
    const std::string bytes = Flattened(Rich());
    int accepted = 0;
    for (size_t i = 0; i < bytes.size(); i++) {
        for (unsigned char change : {0x01, 0x80, 0xff}) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ change);
            BMessage message;
            status_t status = UnflattenIntoFull(damaged, &message);
            if (status == B_OK) {
                accepted++;
                // A reader takes any minor version; the writer writes its own.
                bool minorVersion = i == 6 || i == 7;
                EXPECT_EQ(Flattened(message), minorVersion ? bytes : damaged) << "byte " << i;
            } else {
                EXPECT_TRUE(message.IsEmpty()) << "byte " << i;
                EXPECT_EQ(message.what, 0u) << "byte " << i;
            }
        }
    }
    // Damage in values (the numbers, the texts) still reads; damage in the
    // structure does not. Both must have happened for the test to mean anything.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, static_cast<int>(bytes.size() * 3));
}

}   // namespace
