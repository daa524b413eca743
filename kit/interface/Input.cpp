/*
 * Passes pointer, keyboard and sound requests on to the one DisplayServer and keeps no state of
 * its own; functions that fill in a result return B_BAD_VALUE for a null pointer.
 */
#include "Input.h"

#include "CursorControl.h"
#include "DisplayServer.h"

status_t get_mouse_type(int32* numButtons)
{
    if (numButtons == nullptr)
        return B_BAD_VALUE;
    *numButtons = DisplayServer::Get().MouseButtonCount();
    return B_OK;
}

status_t get_mouse_map(mouse_map* map)
{
    if (map == nullptr)
        return B_BAD_VALUE;
    *map = DisplayServer::Get().MouseMap();
    return B_OK;
}

void set_mouse_position(int32 x, int32 y)
{
    DisplayServer::Get().WarpPointer(BPoint(x, y));
}

uint32 modifiers()
{
    return DisplayServer::Get().Modifiers();
}

void beep()
{
    DisplayServer::Get().Beep();
}

status_t get_click_speed(bigtime_t* interval)
{
    if (interval == nullptr)
        return B_BAD_VALUE;
    *interval = 500000;
    return B_OK;
}

void tbx_install_cursor_control()
{
    // Both functions fetch the server at each call and capture nothing, so no reference to it is
    // stored here.
    CursorControl::Install({
        [](bool hidden) { DisplayServer::Get().SetCursorHidden(hidden); },
        [] { return DisplayServer::Get().IsCursorHidden(); },
    });
}
