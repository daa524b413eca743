// Thousands of random messages, made from a fixed seed, must come back from
// their flattened form exactly as they were, through a buffer and a stream.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "Message.h"
#include "MessageTestSupport.h"

namespace {

class RandomMessages {
public:
    explicit RandomMessages(uint32 seed) : fRandom(seed) {}

    BMessage Make(int depth = 0)
    {
        BMessage message(static_cast<uint32>(fRandom()));
        int fields = Below(depth == 0 ? 12 : 5);
        for (int i = 0; i < fields; i++)
            AddField(&message, "f" + std::to_string(i) + Text(Below(6)), depth);
        return message;
    }

private:
    int Below(int n) { return static_cast<int>(fRandom() % static_cast<uint32>(n)); }

    // Bytes 1..255: anything a string may hold.
    std::string Text(int length)
    {
        std::string text;
        for (int i = 0; i < length; i++)
            text += static_cast<char>(1 + Below(255));
        return text;
    }

    std::string Bytes(int length)
    {
        std::string bytes;
        for (int i = 0; i < length; i++)
            bytes += static_cast<char>(Below(256));
        return bytes;
    }

    template<typename T>
    T Bits()
    {
        T value;
        std::string bytes = Bytes(sizeof(T));
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }

    void AddField(BMessage* message, const std::string& name, int depth)
    {
        const char* n = name.c_str();
        int kind = Below(depth < 3 ? 14 : 13);
        int count = 1 + Below(kind == 1 ? 300 : 4);
        for (int i = 0; i < count; i++) {
            status_t status = B_OK;
            switch (kind) {
                case 0: status = message->AddBool(n, Below(2) == 1); break;
                case 1: status = message->AddInt8(n, Bits<int8>()); break;
                case 2: status = message->AddInt16(n, Bits<int16>()); break;
                case 3: status = message->AddInt32(n, Bits<int32>()); break;
                case 4: status = message->AddInt64(n, Bits<int64>()); break;
                // Any bit pattern, NaNs included: the comparison is by bytes.
                case 5: status = message->AddFloat(n, Bits<float>()); break;
                case 6: status = message->AddDouble(n, Bits<double>()); break;
                case 7: status = message->AddString(n, Text(Below(40))); break;
                case 8: status = message->AddPoint(n, BPoint(Bits<float>(), Bits<float>())); break;
                case 9:
                    status = message->AddRect(
                        n, BRect(Bits<float>(), Bits<float>(), Bits<float>(), Bits<float>()));
                    break;
                case 10: {
                    std::string leaf = Text(1 + Below(10));
                    for (char& c : leaf) {
                        if (c == '/')
                            c = '_';
                    }
                    if (leaf == "." || leaf == "..")
                        leaf = "x";
                    entry_ref ref(("/" + Text(Below(20))).c_str(), leaf.c_str());
                    status = message->AddRef(n, &ref);
                    break;
                }
                case 11: {
                    std::string raw = Bytes(Below(50));
                    status = message->AddData(
                        n, B_RAW_TYPE, raw.data(), static_cast<ssize_t>(raw.size()), false);
                    break;
                }
                case 12: {
                    std::string raw = Bytes(3);
                    status = message->AddData(n, B_RAW_TYPE, raw.data(), 3, true);
                    break;
                }
                default: {
                    BMessage nested = Make(depth + 1);
                    status = message->AddMessage(n, &nested);
                    break;
                }
            }
            ASSERT_EQ(status, B_OK) << name << " kind " << kind;
        }
    }

    std::mt19937 fRandom;
};

TEST(MessageProperty, RandomMessagesRoundTripExactly)
{
    RandomMessages random(20240611);
    for (int i = 0; i < 3000; i++) {
        BMessage original = random.Make();
        ssize_t size = original.FlattenedSize();
        ASSERT_GT(size, 0) << "message " << i;
        std::string bytes = message_test::Flattened(original);
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), size) << "message " << i;

        BMessage copy;
        ASSERT_EQ(copy.Unflatten(bytes.data(), size), B_OK) << "message " << i;
        ASSERT_EQ(message_test::Difference(copy, original), "") << "message " << i;
        ASSERT_EQ(message_test::Flattened(copy), bytes) << "message " << i;

        message_test::StringWriter writer(1 + i % 97);
        ASSERT_EQ(original.Flatten(&writer), B_OK);
        ASSERT_EQ(writer.Data(), bytes) << "message " << i;
        message_test::StringReader reader(bytes, 1 + i % 89);
        BMessage streamed;
        ASSERT_EQ(streamed.Unflatten(&reader), B_OK) << "message " << i;
        ASSERT_EQ(message_test::Difference(streamed, original), "") << "message " << i;
    }
}

}   // namespace
