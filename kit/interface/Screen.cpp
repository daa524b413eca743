/*
 * Names a screen by its index in the display server's list, which Frame() and SetToNext() read
 * afresh, while fValid keeps the result of construction or of the last successful SetToNext().
 */
#include "Screen.h"

#include <vector>

#include "DisplayServer.h"
#include "Window.h"

BScreen::BScreen(screen_id id)
    : fId(id)
{
    std::vector<BRect> screens = DisplayServer::Get().Screens();
    fValid = id.id >= 0 && id.id < static_cast<int32>(screens.size());
}

BScreen::BScreen(BWindow* window)
    : fId(B_MAIN_SCREEN_ID)
{
    std::vector<BRect> screens = DisplayServer::Get().Screens();
    fValid = !screens.empty();
    if (window == nullptr || !fValid)
        return;
    // The index is found by comparing frames: without a match the main screen stays, and among
    // equal frames the last one wins.
    BRect frame = DisplayServer::Get().ScreenFrameFor(window->Frame());
    for (size_t i = 0; i < screens.size(); i++)
        if (screens[i] == frame)
            fId.id = static_cast<int32>(i);
}

status_t BScreen::SetToNext()
{
    std::vector<BRect> screens = DisplayServer::Get().Screens();
    if (fId.id + 1 >= static_cast<int32>(screens.size()))
        return B_ERROR;
    fId.id++;
    fValid = true;
    return B_OK;
}

BRect BScreen::Frame() const
{
    std::vector<BRect> screens = DisplayServer::Get().Screens();
    if (fId.id < 0 || fId.id >= static_cast<int32>(screens.size()))
        return BRect(0, 0, 1023, 767);
    return screens[fId.id];
}

rgb_color BScreen::DesktopColor() const
{
    return make_color(0x3a, 0x6e, 0xa5);
}
