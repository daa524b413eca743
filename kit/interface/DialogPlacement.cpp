/*
 * Picks the active window's screen, else the first screen listed, else a fixed 1024 by 768 area,
 * and centres frames there.
 */
#include "DialogPlacement.h"

#include <cmath>
#include <vector>

#include "DisplayServer.h"

BRect DialogPlacement::ScreenFrame()
{
    DisplayServer& server = DisplayServer::Get();
    for (int32 id : server.WindowStack())
        if (server.IsWindowActive(id))
            return server.ScreenFrameFor(server.WindowFrame(id));
    std::vector<BRect> screens = server.Screens();
    return screens.empty() ? BRect(0, 0, 1023, 767) : screens.front();
}

BPoint DialogPlacement::CentredLeftTop(BRect frame)
{
    BRect screen = ScreenFrame();
    // Rounded down to whole coordinates: widths of 1023 and 300 give an offset of 361, not 361.5.
    return BPoint(std::floor(screen.left + (screen.Width() - frame.Width()) / 2),
        std::floor(screen.top + (screen.Height() - frame.Height()) / 2));
}
