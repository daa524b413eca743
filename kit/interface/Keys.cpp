/*
 * Finds keys in kKeyTable and turns an entry into the characters it types. A caller looks up an
 * entry by raw code or scancode, checks it for null, then passes it to key_bytes() or
 * key_raw_char(). The tables are constant and checked at compile time, so the functions need no
 * lock and the pointers they return stay valid.
 */
#include "Keys.h"

#include <SDL_scancode.h>

#include "InterfaceDefs.h"

// The table spells SDL's scancodes as numbers; these keep it honest.
static_assert(SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_F12 == 69);
static_assert(SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_KP_ENTER == 88);
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_Z == 29 && SDL_SCANCODE_SPACE == 44);
static_assert(SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231);
static_assert(SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_KP_0 == 98 && SDL_SCANCODE_APPLICATION == 101);
static_assert(B_SHIFT_KEY == 0x1 && B_LEFT_SHIFT_KEY == 0x100 && B_COMMAND_KEY == 0x2
    && B_CONTROL_KEY == 0x4 && B_LEFT_COMMAND_KEY == 0x400 && B_LEFT_CONTROL_KEY == 0x1000
    && B_OPTION_KEY == 0x40 && B_LEFT_OPTION_KEY == 0x4000 && B_MENU_KEY == 0x80,
    "the table's modifier numbers follow InterfaceDefs.h");

namespace {

// Compares each entry with all the others, skipping itself by address. The lookups return the
// first match, so a duplicate code would make the later entry unreachable.
constexpr bool TableIsConsistent()
{
    for (const key_info& a : kKeyTable)
        for (const key_info& b : kKeyTable)
            if (&a != &b && (a.raw == b.raw || a.scancode == b.scancode))
                return false;
    return true;
}
static_assert(TableIsConsistent(), "raw codes and scancodes are unique");

// One NUL-terminated string per byte value, so key_bytes can answer a pointer
// that stays valid.
struct ByteStrings {
    char text[256][2];
    constexpr ByteStrings() : text{}
    {
        for (int i = 0; i < 256; i++) {
            text[i][0] = static_cast<char>(i);
            text[i][1] = 0;
        }
    }
};
constexpr ByteStrings kByteStrings;

}   // namespace

const key_info* key_info_for_raw(uint32 raw)
{
    for (const key_info& key : kKeyTable)
        if (key.raw == raw)
            return &key;
    return nullptr;
}

const key_info* key_info_for_scancode(int32 scancode)
{
    for (const key_info& key : kKeyTable)
        if (key.scancode == scancode)
            return &key;
    return nullptr;
}

const char* key_bytes(const key_info& key, uint32 modifiers)
{
    char c = key.plain;
    // Shift is tested first, so with Caps Lock also on, 'a' still gives 'A'. Caps Lock alone
    // changes only letters: '1' stays '1'.
    if (c != 0 && (modifiers & B_SHIFT_KEY) != 0)
        c = key.shifted;
    else if (c >= 'a' && c <= 'z' && (modifiers & B_CAPS_LOCK) != 0)
        c = static_cast<char>(c - 'a' + 'A');
    // Keys without a character fall back to their special byte. Num Lock has neither, so c stays 0
    // and the result is the empty string.
    if (c == 0)
        c = static_cast<char>(key.special);
    // The cast keeps the index within 0 to 255 where char is signed.
    return kByteStrings.text[static_cast<uint8>(c)];
}

uint8 key_raw_char(const key_info& key)
{
    return key.plain != 0 ? static_cast<uint8>(key.plain) : key.special;
}
