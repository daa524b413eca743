// Fields of a message: order, types, values, the errors of Find/Replace/
// Remove, copies and nested messages.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Message.h"
#include "MessageTestSupport.h"

namespace {

// Asks for the fields by index until GetInfo fails, which happens at the first index past the last
// field. With B_ANY_TYPE the index runs over all the fields in their order, so the result shows
// that order.
std::vector<std::string> FieldNames(const BMessage& message)
{
    std::vector<std::string> names;
    const char* name = nullptr;
    for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, nullptr) == B_OK; i++)
        names.push_back(name);
    return names;
}

TEST(MessageFields, KeepTheOrderOfTheirFirstAddition)
{
    BMessage message('test');
    ASSERT_EQ(message.AddInt32("speed", 200), B_OK);
    ASSERT_EQ(message.AddString("signature", "tamborix"), B_OK);
    ASSERT_EQ(message.AddFloat("version", 1.0f), B_OK);
    // A second value for "speed" joins the existing field, which keeps its place in front of the
    // others.
    ASSERT_EQ(message.AddInt32("speed", 300), B_OK);
    EXPECT_EQ(FieldNames(message), (std::vector<std::string>{"speed", "signature", "version"}));

    // A field that was removed and added again goes to the end.
    ASSERT_EQ(message.RemoveName("speed"), B_OK);
    ASSERT_EQ(message.AddInt32("speed", 1), B_OK);
    EXPECT_EQ(FieldNames(message), (std::vector<std::string>{"signature", "version", "speed"}));
    // With three arguments the middle one is the index and the last the default. Only the new
    // value 1 is there, at index 0; 200 and 300 went with the removed field.
    EXPECT_EQ(message.GetInt32("speed", 0, -1), 1);
    EXPECT_FALSE(message.HasInt32("speed", 1));
}

TEST(MessageFields, KeepValuesInTheOrderTheyWereAdded)
{
    BMessage message;
    for (int8 v : {5, -3, 7, 0})
        ASSERT_EQ(message.AddInt8("note", v), B_OK);
    std::vector<int8> values;
    int8 v = 0;
    // The status ends the loop, not the value, so the stored 0 at the end is collected like the
    // others.
    for (int32 i = 0; message.FindInt8("note", i, &v) == B_OK; i++)
        values.push_back(v);
    EXPECT_EQ(values, (std::vector<int8>{5, -3, 7, 0}));

    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("note", &type, &count), B_OK);
    EXPECT_EQ(type, B_INT8_TYPE);
    EXPECT_EQ(count, 4);
}

TEST(MessageFields, StoreEveryTypeUnderItsTypeCode)
{
    BMessage message;
    entry_ref ref("/home/user/songs", "beat.tbx");
    BMessage nested('row');
    nested.AddInt16("key", 36);
    const char raw[] = {1, 2, 3};
    int dummy = 0;

    ASSERT_EQ(message.AddBool("bool", true), B_OK);
    ASSERT_EQ(message.AddInt8("int8", -8), B_OK);
    ASSERT_EQ(message.AddInt16("int16", -1600), B_OK);
    ASSERT_EQ(message.AddInt32("int32", -320000), B_OK);
    ASSERT_EQ(message.AddInt64("int64", -(int64(1) << 40)), B_OK);
    ASSERT_EQ(message.AddFloat("float", 0.25f), B_OK);
    ASSERT_EQ(message.AddDouble("double", 1e300), B_OK);
    ASSERT_EQ(message.AddString("string", "text"), B_OK);
    ASSERT_EQ(message.AddPoint("point", BPoint(3, 4)), B_OK);
    ASSERT_EQ(message.AddRect("rect", BRect(1, 2, 97, 17)), B_OK);
    ASSERT_EQ(message.AddPointer("pointer", &dummy), B_OK);
    ASSERT_EQ(message.AddRef("ref", &ref), B_OK);
    ASSERT_EQ(message.AddMessage("message", &nested), B_OK);
    ASSERT_EQ(message.AddData("raw", B_RAW_TYPE, raw, sizeof(raw)), B_OK);

    // In the order of the additions above, because GetInfo is asked by index and entry i must
    // describe field i.
    const std::vector<std::pair<const char*, type_code>> expected = {{"bool", B_BOOL_TYPE},
        {"int8", B_INT8_TYPE}, {"int16", B_INT16_TYPE}, {"int32", B_INT32_TYPE},
        {"int64", B_INT64_TYPE}, {"float", B_FLOAT_TYPE}, {"double", B_DOUBLE_TYPE},
        {"string", B_STRING_TYPE}, {"point", B_POINT_TYPE}, {"rect", B_RECT_TYPE},
        {"pointer", B_POINTER_TYPE}, {"ref", B_REF_TYPE}, {"message", B_MESSAGE_TYPE},
        {"raw", B_RAW_TYPE}};
    ASSERT_EQ(message.CountNames(B_ANY_TYPE), static_cast<int32>(expected.size()));
    for (size_t i = 0; i < expected.size(); i++) {
        const char* name = nullptr;
        type_code type = 0;
        ASSERT_EQ(message.GetInfo(B_ANY_TYPE, static_cast<int32>(i), &name, &type), B_OK);
        EXPECT_STREQ(name, expected[i].first);
        EXPECT_EQ(type, expected[i].second) << name;
        // Each type is used by one field here, so a count other than one would mean that two types
        // share a code or that a field was filed under the wrong one.
        EXPECT_EQ(message.CountNames(expected[i].second), 1) << name;
    }

    // The defaults differ from the stored values, so a getter that falls back to its default is
    // noticed.
    EXPECT_TRUE(message.GetBool("bool", false));
    EXPECT_EQ(message.GetInt8("int8", 0), -8);
    EXPECT_EQ(message.GetInt16("int16", 0), -1600);
    EXPECT_EQ(message.GetInt32("int32", 0), -320000);
    EXPECT_EQ(message.GetInt64("int64", 0), -(int64(1) << 40));
    EXPECT_EQ(message.GetFloat("float", 0), 0.25f);
    EXPECT_EQ(message.GetDouble("double", 0), 1e300);
    EXPECT_STREQ(message.GetString("string", nullptr), "text");
    EXPECT_EQ(message.GetPoint("point", BPoint()), BPoint(3, 4));
    EXPECT_EQ(message.GetRect("rect", BRect()), BRect(1, 2, 97, 17));
    EXPECT_EQ(message.GetPointer("pointer", nullptr), &dummy);
    entry_ref foundRef;
    ASSERT_EQ(message.FindRef("ref", &foundRef), B_OK);
    EXPECT_EQ(foundRef, ref);
    BMessage foundMessage;
    ASSERT_EQ(message.FindMessage("message", &foundMessage), B_OK);
    EXPECT_SAME_MESSAGE(foundMessage, nested);
    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, &data, &size), B_OK);
    // Raw data has no terminator, so pointer and size make a string, which compares length and
    // bytes together.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), std::string(raw, sizeof(raw)));
}

TEST(MessageFields, AnswerCountsAndInfoByType)
{
    BMessage message;
    message.AddInt32("a", 1);
    message.AddString("b", "x");
    message.AddInt32("c", 2);
    message.AddInt32("c", 3);

    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
    EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
    EXPECT_EQ(message.CountNames(B_DOUBLE_TYPE), 0);

    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    // The index runs over the fields of the asked type only. Index 1 among the int32 fields is
    // "c", although "c" is the third field of the message.
    ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "c");
    EXPECT_EQ(type, B_INT32_TYPE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
    EXPECT_EQ(message.GetInfo(B_INT32_TYPE, -1, &name, &type), B_BAD_INDEX);
    // A type that no field has gives B_BAD_TYPE, while a type that exists with an index out of
    // range gives B_BAD_INDEX.
    EXPECT_EQ(message.GetInfo(B_DOUBLE_TYPE, 0, &name, &type), B_BAD_TYPE);
    EXPECT_EQ(message.GetInfo("missing", &type, &count), B_NAME_NOT_FOUND);
    EXPECT_STREQ(name, "c");   // untouched by the failures
    EXPECT_TRUE(message.HasData("b", B_ANY_TYPE));
    EXPECT_FALSE(message.HasData("b", B_INT32_TYPE));
    EXPECT_FALSE(message.HasData("c", B_INT32_TYPE, 2));
}

// Every failing Find must leave its output exactly as it was.
struct FindCase {
    const char* label;
    status_t expected;
    // Runs the find on an output holding a sentinel; tells whether the
    // sentinel survived.
    std::function<status_t(const BMessage&, bool* untouched)> find;
};

// Plain comparison. For `const char*` and `const void*` it compares addresses, which is what an
// untouched output pointer means.
template<typename T>
bool Same(const T& a, const T& b)
{
    return a == b;
}

bool Same(const BMessage& a, const BMessage& b)
{
    return message_test::Difference(a, b).empty();
}

// Turns a find with an output of type T into a FindCase, which knows no T. The lambda keeps its
// own copies of sentinel and find, gives the find a fresh copy of the sentinel as output and
// compares afterwards. For "int32, missing name" the output starts at 1234, the find returns
// B_NAME_NOT_FOUND and 1234 must still be there.
template<typename T, typename Find>
FindCase Case(const char* label, status_t expected, T sentinel, Find find)
{
    return {label, expected, [sentinel, find](const BMessage& message, bool* untouched) {
                T value = sentinel;
                status_t status = find(message, &value);
                *untouched = Same(value, sentinel);
                return status;
            }};
}

// Has both a code and a field, so an output that was merely emptied, keeping its code, is noticed
// as well.
BMessage SentinelMessage()
{
    BMessage m('sent');
    m.AddInt32("sentinel", 1);
    return m;
}

// Every field holds a single value, so index 1 is already past the end everywhere. The values
// differ from the sentinels of the cases, so a value written by mistake cannot look untouched.
BMessage FindTarget()
{
    BMessage message;
    message.AddInt32("int32", 7);
    message.AddString("string", "seven");
    message.AddRect("rect", BRect(0, 0, 7, 7));
    message.AddDouble("double", 7.0);
    message.AddBool("bool", true);
    entry_ref ref("/tmp", "seven");
    message.AddRef("ref", &ref);
    BMessage nested('nest');
    nested.AddInt32("inner", 7);
    message.AddMessage("message", &nested);
    return message;
}

std::vector<FindCase> FindCases()
{
    // Each of these helpers takes a name and an index and returns the find itself, with message
    // and output left open. The name is kept as a pointer, so it has to be a string that lives as
    // long as the cases, as literals do.
    auto int32Find = [](const char* name, int32 index) {
        return [=](const BMessage& m, int32* v) { return m.FindInt32(name, index, v); };
    };
    auto cstringFind = [](const char* name, int32 index) {
        return [=](const BMessage& m, const char** v) { return m.FindString(name, index, v); };
    };
    auto stringFind = [](const char* name, int32 index) {
        return [=](const BMessage& m, std::string* v) { return m.FindString(name, index, v); };
    };
    auto refFind = [](const char* name, int32 index) {
        return [=](const BMessage& m, entry_ref* v) { return m.FindRef(name, index, v); };
    };
    auto messageFind = [](const char* name, int32 index) {
        return [=](const BMessage& m, BMessage* v) { return m.FindMessage(name, index, v); };
    };
    const char* text = "sentinel";
    entry_ref ref("/sentinel", "entry");
    BRect rect(9, 9, 99, 99);
    return {
        Case("int32, missing name", B_NAME_NOT_FOUND, int32(1234), int32Find("none", 0)),
        Case("int32, wrong type", B_BAD_TYPE, int32(1234), int32Find("string", 0)),
        Case("int32 of a message", B_BAD_TYPE, int32(1234), int32Find("message", 0)),
        Case("int32, index past the end", B_BAD_INDEX, int32(1234), int32Find("int32", 1)),
        Case("int32, negative index", B_BAD_INDEX, int32(1234), int32Find("int32", -1)),
        Case("int64 of a double", B_BAD_TYPE, int64(1234),
            [](const BMessage& m, int64* v) { return m.FindInt64("double", v); }),
        Case("point of a rect", B_BAD_TYPE, BPoint(5, 5),
            [](const BMessage& m, BPoint* v) { return m.FindPoint("rect", v); }),
        Case("rect, wrong type", B_BAD_TYPE, rect,
            [](const BMessage& m, BRect* v) { return m.FindRect("int32", v); }),
        Case("bool, index past the end", B_BAD_INDEX, false,
            [](const BMessage& m, bool* v) { return m.FindBool("bool", 1, v); }),
        Case("C string, wrong type", B_BAD_TYPE, text, cstringFind("int32", 0)),
        Case("C string, index past the end", B_BAD_INDEX, text, cstringFind("string", 1)),
        Case("string, missing name", B_NAME_NOT_FOUND, std::string(text), stringFind("none", 0)),
        Case("string, wrong type", B_BAD_TYPE, std::string(text), stringFind("ref", 0)),
        Case("ref, wrong type", B_BAD_TYPE, ref, refFind("string", 0)),
        Case("ref, index past the end", B_BAD_INDEX, ref, refFind("ref", 1)),
        Case("message, missing name", B_NAME_NOT_FOUND, SentinelMessage(), messageFind("none", 0)),
        Case("message, wrong type", B_BAD_TYPE, SentinelMessage(), messageFind("int32", 0)),
        Case("message, index past the end", B_BAD_INDEX, SentinelMessage(),
            messageFind("message", 1)),
        Case("data of a message field", B_BAD_TYPE, static_cast<const void*>(text),
            [](const BMessage& m, const void** v) {
                ssize_t size = 0;
                // Asks for the very type the field has and still expects B_BAD_TYPE: nested
                // messages come out through FindMessage, not as data.
                return m.FindData("message", B_MESSAGE_TYPE, v, &size);
            }),
        Case("data, wrong type", B_BAD_TYPE, static_cast<const void*>(text),
            [](const BMessage& m, const void** v) {
                ssize_t size = 0;
                return m.FindData("int32", B_RAW_TYPE, v, &size);
            }),
    };
}

// Google Test finds this function by the argument's type and prints the label in its reports
// instead of the object's bytes.
void PrintTo(const FindCase& c, std::ostream* out)
{
    *out << c.label;
}

class MessageFind : public testing::TestWithParam<FindCase> {};

TEST_P(MessageFind, FailsWithoutTouchingTheOutput)
{
    const FindCase& c = GetParam();
    bool untouched = false;
    // Every case runs on a target of its own, so no find can be affected by one before it.
    EXPECT_EQ(c.find(FindTarget(), &untouched), c.expected) << c.label;
    EXPECT_TRUE(untouched) << c.label;
}

// Test names may hold only letters, digits and underscores, and the labels have spaces and commas,
// so the cases are named by their number: the first ends in /0.
INSTANTIATE_TEST_SUITE_P(Errors, MessageFind, testing::ValuesIn(FindCases()),
    [](const testing::TestParamInfo<FindCase>& test) { return std::to_string(test.index); });

TEST(MessageGet, AnswersTheDefaultForAnythingButAFoundValue)
{
    BMessage message = FindTarget();
    // 99 is not a stored value, so 7 can only come from the field and 99 only from the default.
    EXPECT_EQ(message.GetInt32("int32", 99), 7);
    EXPECT_EQ(message.GetInt32("string", 99), 99);
    EXPECT_EQ(message.GetInt32("int32", 1, 99), 99);
    EXPECT_EQ(message.GetInt32("none", 99), 99);
    EXPECT_STREQ(message.GetString("int32", "default"), "default");
    EXPECT_EQ(message.GetRect("rect", BRect()), BRect(0, 0, 7, 7));
    EXPECT_FALSE(message.GetBool("none", false));
}

TEST(MessageFields, RefuseValuesThatDoNotFitTheirType)
{
    BMessage message;
    ASSERT_EQ(message.AddInt32("int32", 1), B_OK);
    ASSERT_EQ(message.AddString("string", "s"), B_OK);
    BMessage nested;

    // A name in use keeps its type.
    EXPECT_EQ(message.AddString("int32", "x"), B_BAD_TYPE);
    EXPECT_EQ(message.AddInt16("int32", 1), B_BAD_TYPE);
    EXPECT_EQ(message.AddMessage("int32", &nested), B_BAD_TYPE);
    const int16 shortValue = 1;
    EXPECT_EQ(message.AddData("int32", B_INT16_TYPE, &shortValue, 2), B_BAD_TYPE);
    ASSERT_EQ(message.AddMessage("nested", &nested), B_OK);
    EXPECT_EQ(message.AddInt32("nested", 1), B_BAD_TYPE);

    // Types the message does not store.
    const int32 v = 1;
    EXPECT_EQ(message.AddData("x", 'ZZZZ', &v, 4), B_BAD_TYPE);
    // B_ANY_TYPE asks for anything when reading, but names no type to store a value under.
    EXPECT_EQ(message.AddData("x", B_ANY_TYPE, &v, 4), B_BAD_TYPE);
    // A nested message has to come in through AddMessage; plain bytes labelled as one are refused.
    EXPECT_EQ(message.AddData("x", B_MESSAGE_TYPE, &v, 4), B_BAD_TYPE);

    // Values of the wrong shape.
    EXPECT_EQ(message.AddData("x", B_INT32_TYPE, &v, 2), B_BAD_VALUE);
    const char two = 2;
    EXPECT_EQ(message.AddData("x", B_BOOL_TYPE, &two, 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("x", B_STRING_TYPE, "abc", 3), B_BAD_VALUE);       // no terminator
    // Five bytes: a, NUL, b, c and the literal's own terminator. The end is right, but a reader of
    // C strings would stop after the "a".
    EXPECT_EQ(message.AddData("x", B_STRING_TYPE, "a\0bc", 5), B_BAD_VALUE);     // inner NUL
    // The length of 3 is given so that std::string keeps the NUL in the middle; built from the
    // literal alone it would end at "a".
    EXPECT_EQ(message.AddString("x", std::string("a\0b", 3)), B_BAD_VALUE);
    EXPECT_EQ(message.AddString("x", static_cast<const char*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("x", B_INT32_TYPE, nullptr, 4), B_BAD_VALUE);
    // A field of fixed size cannot have values of zero bytes; the variable kind in the next test
    // can.
    EXPECT_EQ(message.AddData("x", B_RAW_TYPE, "", 0, true), B_BAD_VALUE);
    entry_ref badRef;
    badRef.directory = "/tmp";
    badRef.name = "a/b";
    EXPECT_EQ(message.AddRef("x", &badRef), B_BAD_VALUE);
    EXPECT_EQ(message.AddRef("x", nullptr), B_BAD_VALUE);
    EXPECT_EQ(message.AddMessage("x", nullptr), B_BAD_VALUE);

    // Names.
    EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
    // The longest name has 255 bytes: 256 is refused and 255 taken.
    EXPECT_EQ(message.AddInt32(std::string(256, 'n').c_str(), 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddInt32(std::string(255, 'n').c_str(), 1), B_OK);

    EXPECT_FALSE(message.HasData("x", B_ANY_TYPE));
    // The four are "int32", "string", "nested" and the name of 255 letters; no refused addition
    // has left a field behind.
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 4);
}

TEST(MessageFields, KeepRawDataFixedOrVariableAsAsked)
{
    BMessage message;
    // The first value fixes the size at four bytes for the whole field; the later addition of 3
    // bytes and the replacement by 2 are refused.
    ASSERT_EQ(message.AddData("fixed", B_RAW_TYPE, "abcd", 4, true), B_OK);
    EXPECT_EQ(message.AddData("fixed", B_RAW_TYPE, "abc", 3, true), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("fixed", B_RAW_TYPE, "wxyz", 4, true), B_OK);
    EXPECT_EQ(message.ReplaceData("fixed", B_RAW_TYPE, 0, "ab", 2), B_BAD_VALUE);

    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, "abcd", 4, false), B_OK);
    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, "", 0, false), B_OK);
    ASSERT_EQ(message.ReplaceData("variable", B_RAW_TYPE, 0, "a", 1), B_OK);

    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(message.FindData("fixed", B_RAW_TYPE, 1, &data, &size), B_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "wxyz");
    ASSERT_EQ(message.FindData("variable", B_RAW_TYPE, 0, &data, &size), B_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "a");
    ASSERT_EQ(message.FindData("variable", B_ANY_TYPE, 1, &data, &size), B_OK);
    EXPECT_EQ(size, 0);
}

TEST(MessageFields, HoldStringsOfAnyBytesButNul)
{
    std::string all;
    // Bytes 1 to 255, among them sequences that are not valid UTF-8, so the string must be stored
    // without conversion or checks.
    for (int c = 1; c < 256; c++)
        all += static_cast<char>(c);
    BMessage message;
    ASSERT_EQ(message.AddString("all", all), B_OK);
    ASSERT_EQ(message.AddString("empty", ""), B_OK);

    std::string found;
    ASSERT_EQ(message.FindString("all", &found), B_OK);
    EXPECT_EQ(found, all);
    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(message.FindData("all", B_STRING_TYPE, &data, &size), B_OK);
    EXPECT_EQ(size, 256);   // with its terminator, as added
    EXPECT_EQ(static_cast<const char*>(data)[255], '\0');
    EXPECT_STREQ(message.GetString("empty", nullptr), "");
}

TEST(MessageFields, KeepAFoundStringWhereItIsWhileOtherValuesChange)
{
    BMessage message;
    ASSERT_EQ(message.AddString("names", "first"), B_OK);
    const char* first = nullptr;
    ASSERT_EQ(message.FindString("names", &first), B_OK);
    // Two hundred rounds with strings of 0 to 199 bytes make the field and the message grow far
    // enough that values stored side by side would have to move.
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(message.AddString("names", std::string(i, 'x')), B_OK);
        ASSERT_EQ(message.AddString(("other" + std::to_string(i)).c_str(), "y"), B_OK);
    }
    // Removes and then replaces values behind the first one; the pointer belongs to index 0 and
    // must not notice.
    ASSERT_EQ(message.RemoveData("names", 5), B_OK);
    ASSERT_EQ(message.ReplaceString("names", 7, "replaced"), B_OK);
    EXPECT_STREQ(first, "first");
    const char* again = nullptr;
    ASSERT_EQ(message.FindString("names", &again), B_OK);
    // Compares the addresses, not the texts: the string still lies where it was found.
    EXPECT_EQ(again, first);
}

TEST(MessageFields, ReplaceOneValueAndNothingElse)
{
    BMessage message;
    for (int32 v : {1, 2, 3})
        message.AddInt32("v", v);
    message.AddString("s", "short");
    message.AddString("s", "second");

    // Three arguments are name, index and value; the form with two replaces index 0.
    EXPECT_EQ(message.ReplaceInt32("v", 1, 20), B_OK);
    EXPECT_EQ(message.ReplaceInt32("v", 30), B_OK);   // index 0
    EXPECT_EQ(message.GetInt32("v", 0, 0), 30);
    EXPECT_EQ(message.GetInt32("v", 1, 0), 20);
    EXPECT_EQ(message.GetInt32("v", 2, 0), 3);

    EXPECT_EQ(message.ReplaceString("s", "a much longer string than before"), B_OK);
    EXPECT_STREQ(message.GetString("s", nullptr), "a much longer string than before");
    const char* second = nullptr;
    ASSERT_EQ(message.FindString("s", 1, &second), B_OK);
    EXPECT_STREQ(second, "second");

    // Index 3 with value 0, not the reverse: the three values have the indexes 0 to 2, and
    // replacing does not append.
    EXPECT_EQ(message.ReplaceInt32("v", 3, 0), B_BAD_INDEX);
    EXPECT_EQ(message.ReplaceInt32("v", -1, 0), B_BAD_INDEX);
    EXPECT_EQ(message.ReplaceInt32("missing", 0), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.ReplaceInt16("v", 0), B_BAD_TYPE);
    EXPECT_EQ(message.ReplaceString("v", "x"), B_BAD_TYPE);
    EXPECT_EQ(message.ReplaceString("s", nullptr), B_BAD_VALUE);
    const char two = 2;
    message.AddBool("b", false);
    // Replacing checks the value as adding does. The default of true below makes sure that the
    // false comes from the field.
    EXPECT_EQ(message.ReplaceData("b", B_BOOL_TYPE, 0, &two, 1), B_BAD_VALUE);
    EXPECT_FALSE(message.GetBool("b", true));

    BMessage firstMessage('one');
    BMessage secondMessage('two');
    message.AddMessage("m", &firstMessage);
    EXPECT_EQ(message.ReplaceMessage("m", &secondMessage), B_OK);
    BMessage found;
    ASSERT_EQ(message.FindMessage("m", &found), B_OK);
    EXPECT_EQ(found.what, uint32('two'));
    EXPECT_EQ(message.ReplaceMessage("m", 1, &secondMessage), B_BAD_INDEX);
    EXPECT_EQ(message.ReplaceMessage("v", &secondMessage), B_BAD_TYPE);
}

TEST(MessageFields, RemoveValuesAndDropTheFieldWithItsLast)
{
    BMessage message;
    for (int32 v : {1, 2, 3})
        message.AddInt32("v", v);
    message.AddInt32("other", 9);

    EXPECT_EQ(message.RemoveData("v", 1), B_OK);
    // The values behind the removed one move up: 1, 2, 3 becomes 1, 3, so index 2 is past the end
    // in the next line.
    EXPECT_EQ(message.GetInt32("v", 1, 0), 3);
    EXPECT_EQ(message.RemoveData("v", 2), B_BAD_INDEX);
    EXPECT_EQ(message.RemoveData("v", -1), B_BAD_INDEX);
    EXPECT_EQ(message.RemoveData("missing"), B_NAME_NOT_FOUND);
    // Without an index the first value goes. The first call takes 1, the second takes 3, and with
    // its last value the field itself disappears.
    EXPECT_EQ(message.RemoveData("v"), B_OK);
    EXPECT_EQ(message.RemoveData("v"), B_OK);
    EXPECT_EQ(message.GetInfo("v", nullptr), B_NAME_NOT_FOUND);
    EXPECT_FALSE(message.HasData("v", B_ANY_TYPE));
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);

    // A name freed this way may take another type.
    EXPECT_EQ(message.AddString("v", "now a string"), B_OK);
    EXPECT_EQ(message.RemoveName("v"), B_OK);
    EXPECT_EQ(message.RemoveName("v"), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.RemoveName(nullptr), B_BAD_VALUE);
    EXPECT_EQ(FieldNames(message), std::vector<std::string>{"other"});
}

TEST(MessageFields, MakeEmptyKeepsTheCode)
{
    BMessage message('tbrx');
    EXPECT_TRUE(message.IsEmpty());
    message.AddInt32("a", 1);
    message.AddString("b", "x");
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_EQ(message.MakeEmpty(), B_OK);
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
    EXPECT_EQ(message.what, uint32('tbrx'));
    // With the field gone, its type int32 no longer binds the name.
    EXPECT_EQ(message.AddString("a", "a new type for an old name"), B_OK);
}

// Builds the same message on every call, so a test can change one and compare it with a fresh one.
// It holds 3 parts with 2 rows of 4 notes each; the notes are (p + r + s) % 3, so row 0 of part 1
// has 1, 2, 0, 1. A row is filled before it is added, and a part likewise, because the container
// takes a copy.
BMessage SongLike()
{
    BMessage song('tbrx');
    song.AddString("signature", "tamborix");
    for (int p = 0; p < 3; p++) {
        BMessage part('part');
        for (int r = 0; r < 2; r++) {
            BMessage row('row');
            row.AddInt16("key", static_cast<int16>(35 + r));
            for (int s = 0; s < 4; s++)
                row.AddInt8("note", static_cast<int8>((p + r + s) % 3));
            part.AddMessage("row", &row);
        }
        song.AddMessage("part", &part);
    }
    return song;
}

TEST(MessageCopies, AreDeepDownToNestedMessages)
{
    BMessage original = SongLike();
    BMessage copy(original);
    BMessage assigned;
    // Must be gone after the assignment, which replaces the fields and does not merge them.
    assigned.AddInt32("old", 1);
    assigned = original;
    EXPECT_SAME_MESSAGE(copy, original);
    EXPECT_SAME_MESSAGE(assigned, original);

    // Change the original on every level: the copies must not follow.
    BMessage part;
    // FindMessage gives copies, so the change is made from the inside out: the row is put back
    // into the part and the part into the original. Note 2 of this row goes from 0 to 99.
    ASSERT_EQ(original.FindMessage("part", 1, &part), B_OK);
    BMessage row;
    ASSERT_EQ(part.FindMessage("row", 0, &row), B_OK);
    row.ReplaceInt8("note", 2, 99);
    part.ReplaceMessage("row", 0, &row);
    original.ReplaceMessage("part", 1, &part);
    original.ReplaceString("signature", "changed");
    original.what = 'chgd';

    // Shows that the changes did reach the original; otherwise the two comparisons below would
    // mean nothing.
    EXPECT_NE(message_test::Difference(copy, original), "");
    EXPECT_SAME_MESSAGE(copy, SongLike());
    EXPECT_SAME_MESSAGE(assigned, SongLike());

    // And the found part is a copy too.
    BMessage found;
    ASSERT_EQ(copy.FindMessage("part", 1, &found), B_OK);
    found.AddInt32("extra", 1);
    BMessage again;
    ASSERT_EQ(copy.FindMessage("part", 1, &again), B_OK);
    EXPECT_FALSE(again.HasInt32("extra"));

    // Assigning a message to itself must not clear it before it is read.
    copy = copy;
    EXPECT_SAME_MESSAGE(copy, SongLike());
}

TEST(MessageCopies, MayNestAMessageInItselfOrBeFoundIntoTheContainer)
{
    BMessage message('self');
    message.AddInt32("v", 1);
    // What goes in is the message as it was before the call, with "v" alone, so the nested one has
    // no "me" and there is no endless nesting.
    ASSERT_EQ(message.AddMessage("me", &message), B_OK);
    BMessage inner;
    ASSERT_EQ(message.FindMessage("me", &inner), B_OK);
    EXPECT_EQ(inner.what, uint32('self'));
    EXPECT_EQ(inner.GetInt32("v", 0), 1);
    EXPECT_FALSE(inner.HasMessage("me"));

    // Finding a nested message into its own container replaces the container.
    ASSERT_EQ(message.FindMessage("me", &message), B_OK);
    // The container was overwritten while the nested message was still one of its fields, so the
    // content must survive the loss of its holder. What remains is the code 'self' and "v".
    EXPECT_SAME_MESSAGE(message, inner);
}

TEST(MessageCopies, CarryTheDelivery)
{
    BMessage message('dlvr');
    BMessage::Delivery& delivery = message.DeliveryInfo();
    delivery.delivered = true;
    delivery.isReply = true;
    delivery.wasDropped = true;
    delivery.dropPoint = BPoint(10, 20);
    delivery.dropOffset = BPoint(1, 2);
    delivery.replyLooperToken = 5;
    delivery.replyHandlerToken = 6;
    delivery.previous = std::make_shared<BMessage>('prev');

    BMessage copy(message);
    BMessage assigned;
    assigned = message;
    for (const BMessage* m : {&copy, &assigned}) {
        EXPECT_TRUE(m->WasDelivered());
        EXPECT_TRUE(m->IsReply());
        EXPECT_TRUE(m->WasDropped());
        BPoint offset;
        EXPECT_EQ(m->DropPoint(&offset), BPoint(10, 20));
        EXPECT_EQ(offset, BPoint(1, 2));
        EXPECT_EQ(m->DeliveryInfo().replyLooperToken, 5);
        EXPECT_EQ(m->DeliveryInfo().replyHandlerToken, 6);
        ASSERT_NE(m->Previous(), nullptr);
        EXPECT_EQ(m->Previous()->what, uint32('prev'));
    }

    // A message taken out of a field was never delivered.
    BMessage holder;
    holder.AddMessage("m", &message);
    BMessage found;
    // Set beforehand so that the find has to clear it: being delivered belongs to a message, not
    // to its stored form.
    found.DeliveryInfo().delivered = true;
    ASSERT_EQ(holder.FindMessage("m", &found), B_OK);
    EXPECT_FALSE(found.WasDelivered());
    EXPECT_FALSE(found.IsReply());
    EXPECT_EQ(found.Previous(), nullptr);
}

TEST(MessagePrint, ShowsNamesValuesAndNesting)
{
    BMessage message = SongLike();
    message.AddFloat("version", 1.0f);
    message.AddBool("flag", true);
    message.AddString("quote", "say \"hi\"\n");
    // PrintToStream writes to standard output, so the output is caught from here on and handed
    // over as a string by the matching call below.
    testing::internal::CaptureStdout();
    message.PrintToStream();
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("BMessage('tbrx')"), std::string::npos) << out;
    EXPECT_NE(out.find("signature = string(\"tamborix\")"), std::string::npos) << out;
    // Fields with several values show the index, here that of the third part; a single value such
    // as "signature" goes without.
    EXPECT_NE(out.find("part[2] = BMessage('part')"), std::string::npos) << out;
    EXPECT_NE(out.find("        row[1] = BMessage('row')"), std::string::npos) << out;
    // Note 3 is (p + r + 3) % 3, which is 2 for instance in part 1, row 1.
    EXPECT_NE(out.find("note[3] = int8(2)"), std::string::npos) << out;
    EXPECT_NE(out.find("version = float(1)"), std::string::npos) << out;
    EXPECT_NE(out.find("flag = bool(true)"), std::string::npos) << out;
    // Quotes come out with a backslash and the newline as \x0a, so the value stays on one line.
    EXPECT_NE(out.find("quote = string(\"say \\\"hi\\\"\\x0a\")"), std::string::npos) << out;
}

}   // namespace
