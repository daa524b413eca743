#pragma once
// The pointer and the keyboard as the program asks for them, and the
// pointer's visibility.
//
// Mouse buttons are reported by code: B_PRIMARY_MOUSE_BUTTON (1),
// B_SECONDARY_MOUSE_BUTTON (2), B_TERTIARY_MOUSE_BUTTON (4). Which physical
// button gives which code is the user's button mapping: get_mouse_map reads
// it from the X server's pointer mapping where there is one; elsewhere it is
// the usual left 1, right 2, middle 4.

#include "InterfaceDefs.h"
#include "SupportDefs.h"

// The codes the left, right and middle physical buttons produce.
struct mouse_map {
    uint32 left;
    uint32 right;
    uint32 middle;
};

// Number of buttons of the pointing device (1 to 3; 3 where the system
// cannot tell).
status_t get_mouse_type(int32* numButtons);
status_t get_mouse_map(mouse_map* map);

// Moves the pointer to a screen position. Where the system forbids warping
// (Wayland), the pointer is held where it is while hidden and the reported
// positions continue from the given one, so an endless drag still works.
void set_mouse_position(int32 x, int32 y);

// The modifier keys held now (B_SHIFT_KEY...).
uint32 modifiers();

// The system's alert sound.
void beep();

// The time within which a second press counts as a double click.
status_t get_click_speed(bigtime_t* interval);

// Hands the display server's pointer visibility to BApplication's
// HideCursor/ShowCursor (see CursorControl.h); the server does so when it
// starts. Hiding is not counted: hiding twice and showing once leaves the
// pointer shown.
void tbx_install_cursor_control();
