/*
 * Writes a message as indented text by walking its fields in order and printing one entry per
 * value. PrintBody and PrintValue call each other for nested messages, passing the indent down,
 * while ValueText turns other values into text by their type code. Text and unknown data are
 * escaped or shown as hex, so raw control bytes from values do not reach the output.
 */
#include "MessagePrinter.h"

#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "MessageTypes.h"
#include "NestedMessage.h"
#include "Point.h"
#include "Rect.h"
#include "TypeConstants.h"

namespace tbx {

namespace {

// Values lie in plain character storage that need not be aligned for T, so the bytes are copied
// out instead of read through a cast pointer.
template<typename T>
T Load(const char* data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

// The attribute lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    // Longer results are cut to 159 characters, so text of unbounded length is joined on outside
    // this function, as ValueText does with Quoted and Hex.
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

constexpr size_t kMaxShownBytes = 32;

}   // namespace

void MessagePrinter::Print(uint32 what, const MessageBody& body)
{
    PrintBody(what, body, 0);
    std::fputc('\n', fOut);
    // Flushing hands the dump to the system at once, so it is not lost in the buffer if the
    // program crashes soon after.
    std::fflush(fOut);
}

// Bytes are taken from the highest down and leading zeros are skipped, so 0x004e6577 gives 'New'.
// A zero after the first character, an unprintable byte or a quote turns the whole code into hex:
// 0x4e006577 gives 0x4e006577. Code 0 has no characters and gives a bare 0.
std::string MessagePrinter::CodeText(uint32 code)
{
    std::string text;
    bool leading = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((code >> shift) & 0xff);
        if (c == 0 && leading)
            continue;
        leading = false;
        if (c < 0x20 || c > 0x7e || c == '\'')
            return Format("0x%08" PRIx32, code);
        text += c;
    }
    return text.empty() ? "0" : "'" + text + "'";
}

void MessagePrinter::PrintBody(uint32 what, const MessageBody& body, int indent)
{
    std::fprintf(fOut, "BMessage(%s) {\n", CodeText(what).c_str());
    for (int32 i = 0; i < body.CountFields(); i++) {
        const MessageField& field = body.FieldAt(i);
        for (int32 j = 0; j < field.CountItems(); j++)
            PrintValue(field, j, indent + 1);
    }
    // The width argument pads an empty string to four spaces per level. No newline follows the
    // brace, because Print or PrintValue adds it.
    std::fprintf(fOut, "%*s}", indent * 4, "");
}

void MessagePrinter::PrintValue(const MessageField& field, int32 index, int indent)
{
    std::fprintf(fOut, "%*s%s", indent * 4, "", field.Name().c_str());
    if (field.CountItems() > 1)
        std::fprintf(fOut, "[%" PRId32 "]", index);
    std::fprintf(fOut, " = ");
    if (field.HoldsMessages()) {
        const NestedMessage& message = field.MessageAt(index);
        // The indent is passed unchanged: PrintBody puts the nested fields one level deeper and
        // its closing brace under this field's name.
        PrintBody(message.what, message.body, indent);
    } else {
        size_t size = 0;
        const char* data = field.BytesAt(index, &size);
        std::fputs(ValueText(field.Type(), data, size).c_str(), fOut);
    }
    std::fputc('\n', fOut);
}

std::string MessagePrinter::ValueText(type_code type, const char* data, size_t size)
{
    switch (type) {
        case B_BOOL_TYPE:
            return data[0] != 0 ? "bool(true)" : "bool(false)";
        case B_INT8_TYPE:
            return Format("int8(%d)", Load<int8>(data));
        case B_INT16_TYPE:
            return Format("int16(%d)", Load<int16>(data));
        case B_INT32_TYPE:
            return Format("int32(%" PRId32 ")", Load<int32>(data));
        case B_INT64_TYPE:
            return Format("int64(%" PRId64 ")", Load<int64>(data));
        case B_FLOAT_TYPE:
            // Nine significant digits for a float and seventeen for a double are enough to read
            // back the exact value.
            return Format("float(%.9g)", Load<float>(data));
        case B_DOUBLE_TYPE:
            return Format("double(%.17g)", Load<double>(data));
        case B_POINT_TYPE: {
            BPoint p = Load<BPoint>(data);
            return Format("BPoint(x:%g, y:%g)", p.x, p.y);
        }
        case B_RECT_TYPE: {
            BRect r = Load<BRect>(data);
            return Format("BRect(l:%g, t:%g, r:%g, b:%g)", r.left, r.top, r.right, r.bottom);
        }
        case B_RGB_COLOR_TYPE:
            // Without the casts, a byte of 0xff would print as a huge number where char is signed.
            return Format("rgb_color(%u, %u, %u, %u)", static_cast<uint8>(data[0]),
                static_cast<uint8>(data[1]), static_cast<uint8>(data[2]),
                static_cast<uint8>(data[3]));
        case B_POINTER_TYPE:
            return Format("pointer(%p)", Load<void*>(data));
        case B_MESSENGER_TYPE:
            // The two tokens are stored back to back as 32-bit integers, so the handler token
            // starts at byte 4.
            return Format("BMessenger(looper:%" PRId32 ", handler:%" PRId32 ")",
                Load<int32>(data), Load<int32>(data + 4));
        case B_STRING_TYPE:
            return "string(" + Quoted(data, size) + ")";
        case B_REF_TYPE: {
            // A reference that does not decode is reported with its size, and the dump goes on.
            entry_ref ref;
            if (DecodeRef(data, size, &ref) != B_OK)
                return "entry_ref(damaged, " + std::to_string(size) + " bytes)";
            return "entry_ref(" + Quoted(ref.directory.data(), ref.directory.size()) + ", "
                + Quoted(ref.name.data(), ref.name.size()) + ")";
        }
        default:
            return Format("%s(%zu bytes: ", CodeText(type).c_str(), size) + Hex(data, size) + ")";
    }
}

std::string MessagePrinter::Quoted(const char* data, size_t size)
{
    std::string text = "\"";
    for (size_t i = 0; i < size; i++) {
        // As unsigned, bytes from 0x80 up compare above 0x7e and are escaped; a newline becomes
        // \x0a and a two-byte UTF-8 letter two such escapes.
        auto c = static_cast<unsigned char>(data[i]);
        if (c == '"' || c == '\\')
            text += Format("\\%c", c);
        else if (c < 0x20 || c > 0x7e)
            text += Format("\\x%02x", c);
        else
            text += static_cast<char>(c);
    }
    return text + "\"";
}

std::string MessagePrinter::Hex(const char* data, size_t size)
{
    std::string text;
    // The space comes before every byte but the first, so none trails. Of 40 bytes, 32 are shown,
    // followed by the dots.
    for (size_t i = 0; i < size && i < kMaxShownBytes; i++)
        text += Format(i == 0 ? "%02x" : " %02x", static_cast<uint8>(data[i]));
    if (size > kMaxShownBytes)
        text += " ...";
    return text;
}

}   // namespace tbx
