#pragma once
// Keys: the raw key codes that B_KEY_DOWN and B_KEY_UP carry in "key", the
// byte values of the keys that produce no character, and the one table that
// ties every raw code to its physical key (as a USB HID usage, which is also
// SDL's scancode number) and to the characters it types on a US layout.
//
// Raw codes number the keys row by row as they lie on a PC keyboard:
// Escape is 0x01, F1..F12 are 0x02..0x0d, Enter 0x47, keypad Enter 0x5b.
// The codes are stable: programs store and compare them.
//
// Modifiers: Ctrl sets B_COMMAND_KEY and B_CONTROL_KEY together (the
// platform's command key is Ctrl here, and code asking for either sees it),
// Alt sets B_OPTION_KEY, the Super ("Windows") key sets B_MENU_KEY. Each also
// sets its left or right bit.

#include "SupportDefs.h"

// Bytes ("bytes", the first byte) of the keys that type no character.
enum : uint8 {
    B_BACKSPACE = 0x08,
    B_RETURN = 0x0a,
    B_ENTER = 0x0a,
    B_SPACE = 0x20,
    B_TAB = 0x09,
    B_ESCAPE = 0x1b,
    B_SUBSTITUTE = 0x1a,
    B_LEFT_ARROW = 0x1c,
    B_RIGHT_ARROW = 0x1d,
    B_UP_ARROW = 0x1e,
    B_DOWN_ARROW = 0x1f,
    B_INSERT = 0x05,
    B_DELETE = 0x7f,
    B_HOME = 0x01,
    B_END = 0x04,
    B_PAGE_UP = 0x0b,
    B_PAGE_DOWN = 0x0c,
    B_FUNCTION_KEY = 0x10,   // F1..F12, Print, Scroll Lock, Pause; "key" says which
};

// Raw key codes.
enum : uint32 {
    B_ESCAPE_KEY = 0x01,
    B_F1_KEY = 0x02,
    B_F2_KEY = 0x03,
    B_F3_KEY = 0x04,
    B_F4_KEY = 0x05,
    B_F5_KEY = 0x06,
    B_F6_KEY = 0x07,
    B_F7_KEY = 0x08,
    B_F8_KEY = 0x09,
    B_F9_KEY = 0x0a,
    B_F10_KEY = 0x0b,
    B_F11_KEY = 0x0c,
    B_F12_KEY = 0x0d,
    B_PRINT_KEY = 0x0e,
    B_SCROLL_KEY = 0x0f,
    B_PAUSE_KEY = 0x10,
    B_BACKSPACE_KEY = 0x1e,
    B_TAB_KEY = 0x26,
    B_ENTER_KEY = 0x47,
    B_SPACE_KEY = 0x5e,
    B_UP_ARROW_KEY = 0x57,
    B_LEFT_ARROW_KEY = 0x61,
    B_DOWN_ARROW_KEY = 0x62,
    B_RIGHT_ARROW_KEY = 0x63,
    B_KEYPAD_ENTER_KEY = 0x5b,
    B_LEFT_SHIFT_RAW_KEY = 0x4b,
    B_RIGHT_SHIFT_RAW_KEY = 0x56,
    B_LEFT_CONTROL_RAW_KEY = 0x5c,
    B_LEFT_OPTION_RAW_KEY = 0x5d,
    B_RIGHT_OPTION_RAW_KEY = 0x5f,
    B_RIGHT_CONTROL_RAW_KEY = 0x60,
    B_LEFT_MENU_RAW_KEY = 0x66,
    B_RIGHT_MENU_RAW_KEY = 0x67,
};

struct key_info {
    uint32 raw;          // raw key code
    int32 scancode;      // USB HID usage = SDL_Scancode
    const char* name;    // for people: "F1", "Enter", "A"
    char plain;          // character typed without Shift, 0 when none
    char shifted;        // character typed with Shift, 0 when none
    uint8 special;       // byte of a key that types no character, 0 when none
    uint32 modifier;     // modifier bits the key sets while held, 0 when none
};

// Raw code, scancode, name, plain, shifted, special byte, modifier bits.
// Modifier bits are spelled as numbers here to keep this header free of the
// interface definitions: 0x101 left Shift, 0x201 right Shift, 0x1406 left
// Ctrl, 0x2806 right Ctrl, 0x4040 left Alt, 0x8040 right Alt, 0x80 Super.
inline constexpr key_info kKeyTable[] = {
    {0x01, 41, "Escape", 0, 0, B_ESCAPE, 0},
    {0x02, 58, "F1", 0, 0, B_FUNCTION_KEY, 0},
    {0x03, 59, "F2", 0, 0, B_FUNCTION_KEY, 0},
    {0x04, 60, "F3", 0, 0, B_FUNCTION_KEY, 0},
    {0x05, 61, "F4", 0, 0, B_FUNCTION_KEY, 0},
    {0x06, 62, "F5", 0, 0, B_FUNCTION_KEY, 0},
    {0x07, 63, "F6", 0, 0, B_FUNCTION_KEY, 0},
    {0x08, 64, "F7", 0, 0, B_FUNCTION_KEY, 0},
    {0x09, 65, "F8", 0, 0, B_FUNCTION_KEY, 0},
    {0x0a, 66, "F9", 0, 0, B_FUNCTION_KEY, 0},
    {0x0b, 67, "F10", 0, 0, B_FUNCTION_KEY, 0},
    {0x0c, 68, "F11", 0, 0, B_FUNCTION_KEY, 0},
    {0x0d, 69, "F12", 0, 0, B_FUNCTION_KEY, 0},
    {0x0e, 70, "Print", 0, 0, B_FUNCTION_KEY, 0},
    {0x0f, 71, "Scroll Lock", 0, 0, B_FUNCTION_KEY, 0},
    {0x10, 72, "Pause", 0, 0, B_FUNCTION_KEY, 0},
    {0x11, 53, "`", '`', '~', 0, 0},
    {0x12, 30, "1", '1', '!', 0, 0},
    {0x13, 31, "2", '2', '@', 0, 0},
    {0x14, 32, "3", '3', '#', 0, 0},
    {0x15, 33, "4", '4', '$', 0, 0},
    {0x16, 34, "5", '5', '%', 0, 0},
    {0x17, 35, "6", '6', '^', 0, 0},
    {0x18, 36, "7", '7', '&', 0, 0},
    {0x19, 37, "8", '8', '*', 0, 0},
    {0x1a, 38, "9", '9', '(', 0, 0},
    {0x1b, 39, "0", '0', ')', 0, 0},
    {0x1c, 45, "-", '-', '_', 0, 0},
    {0x1d, 46, "=", '=', '+', 0, 0},
    {0x1e, 42, "Backspace", 0, 0, B_BACKSPACE, 0},
    {0x1f, 73, "Insert", 0, 0, B_INSERT, 0},
    {0x20, 74, "Home", 0, 0, B_HOME, 0},
    {0x21, 75, "Page Up", 0, 0, B_PAGE_UP, 0},
    {0x22, 83, "Num Lock", 0, 0, 0, 0},
    {0x23, 84, "Keypad /", '/', '/', 0, 0},
    {0x24, 85, "Keypad *", '*', '*', 0, 0},
    {0x25, 86, "Keypad -", '-', '-', 0, 0},
    {0x26, 43, "Tab", 0, 0, B_TAB, 0},
    {0x27, 20, "Q", 'q', 'Q', 0, 0},
    {0x28, 26, "W", 'w', 'W', 0, 0},
    {0x29, 8, "E", 'e', 'E', 0, 0},
    {0x2a, 21, "R", 'r', 'R', 0, 0},
    {0x2b, 23, "T", 't', 'T', 0, 0},
    {0x2c, 28, "Y", 'y', 'Y', 0, 0},
    {0x2d, 24, "U", 'u', 'U', 0, 0},
    {0x2e, 12, "I", 'i', 'I', 0, 0},
    {0x2f, 18, "O", 'o', 'O', 0, 0},
    {0x30, 19, "P", 'p', 'P', 0, 0},
    {0x31, 47, "[", '[', '{', 0, 0},
    {0x32, 48, "]", ']', '}', 0, 0},
    {0x33, 49, "\\", '\\', '|', 0, 0},
    {0x34, 76, "Delete", 0, 0, B_DELETE, 0},
    {0x35, 77, "End", 0, 0, B_END, 0},
    {0x36, 78, "Page Down", 0, 0, B_PAGE_DOWN, 0},
    {0x37, 95, "Keypad 7", '7', '7', 0, 0},
    {0x38, 96, "Keypad 8", '8', '8', 0, 0},
    {0x39, 97, "Keypad 9", '9', '9', 0, 0},
    {0x3a, 87, "Keypad +", '+', '+', 0, 0},
    {0x3b, 57, "Caps Lock", 0, 0, 0, 0},
    {0x3c, 4, "A", 'a', 'A', 0, 0},
    {0x3d, 22, "S", 's', 'S', 0, 0},
    {0x3e, 7, "D", 'd', 'D', 0, 0},
    {0x3f, 9, "F", 'f', 'F', 0, 0},
    {0x40, 10, "G", 'g', 'G', 0, 0},
    {0x41, 11, "H", 'h', 'H', 0, 0},
    {0x42, 13, "J", 'j', 'J', 0, 0},
    {0x43, 14, "K", 'k', 'K', 0, 0},
    {0x44, 15, "L", 'l', 'L', 0, 0},
    {0x45, 51, ";", ';', ':', 0, 0},
    {0x46, 52, "'", '\'', '"', 0, 0},
    {0x47, 40, "Enter", 0, 0, B_ENTER, 0},
    {0x48, 92, "Keypad 4", '4', '4', 0, 0},
    {0x49, 93, "Keypad 5", '5', '5', 0, 0},
    {0x4a, 94, "Keypad 6", '6', '6', 0, 0},
    {0x4b, 225, "Left Shift", 0, 0, 0, 0x101},
    {0x4c, 29, "Z", 'z', 'Z', 0, 0},
    {0x4d, 27, "X", 'x', 'X', 0, 0},
    {0x4e, 6, "C", 'c', 'C', 0, 0},
    {0x4f, 25, "V", 'v', 'V', 0, 0},
    {0x50, 5, "B", 'b', 'B', 0, 0},
    {0x51, 17, "N", 'n', 'N', 0, 0},
    {0x52, 16, "M", 'm', 'M', 0, 0},
    {0x53, 54, ",", ',', '<', 0, 0},
    {0x54, 55, ".", '.', '>', 0, 0},
    {0x55, 56, "/", '/', '?', 0, 0},
    {0x56, 229, "Right Shift", 0, 0, 0, 0x201},
    {0x57, 82, "Up", 0, 0, B_UP_ARROW, 0},
    {0x58, 89, "Keypad 1", '1', '1', 0, 0},
    {0x59, 90, "Keypad 2", '2', '2', 0, 0},
    {0x5a, 91, "Keypad 3", '3', '3', 0, 0},
    {0x5b, 88, "Keypad Enter", 0, 0, B_ENTER, 0},
    {0x5c, 224, "Left Ctrl", 0, 0, 0, 0x1406},
    {0x5d, 226, "Left Alt", 0, 0, 0, 0x4040},
    {0x5e, 44, "Space", ' ', ' ', 0, 0},
    {0x5f, 230, "Right Alt", 0, 0, 0, 0x8040},
    {0x60, 228, "Right Ctrl", 0, 0, 0, 0x2806},
    {0x61, 80, "Left", 0, 0, B_LEFT_ARROW, 0},
    {0x62, 81, "Down", 0, 0, B_DOWN_ARROW, 0},
    {0x63, 79, "Right", 0, 0, B_RIGHT_ARROW, 0},
    {0x64, 98, "Keypad 0", '0', '0', 0, 0},
    {0x65, 99, "Keypad .", '.', '.', 0, 0},
    {0x66, 227, "Left Super", 0, 0, 0, 0x80},
    {0x67, 231, "Right Super", 0, 0, 0, 0x80},
    {0x68, 101, "Menu", 0, 0, 0, 0},
    {0x69, 100, "<", '<', '>', 0, 0},
    {0x6a, 50, "#", '#', '~', 0, 0},
};

// The entry of a raw code or of a scancode; null for keys the table lacks.
const key_info* key_info_for_raw(uint32 raw);
const key_info* key_info_for_scancode(int32 scancode);

// The UTF-8 bytes a key types with the given modifiers ("" when none), and
// its character without modifiers ("raw_char", 0 when none). Command (Ctrl)
// does not change the character, so that shortcuts see the plain letter.
const char* key_bytes(const key_info& key, uint32 modifiers);
uint8 key_raw_char(const key_info& key);
