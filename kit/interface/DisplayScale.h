#pragma once
// The integer scale (device pixels to a logical pixel: 1, 2 or 3) at which
// the desktop wants a program's windows, found the way desktop programs find
// it:
// - on X11 the desktop's setting: GDK_SCALE when it holds a whole number of
//   at least 1, else the Xft.dpi resource of the X server's resource
//   database (the root window's RESOURCE_MANAGER property; 144 dpi or more
//   means 2, 240 or more 3), else 1;
// - on Wayland the output's scale, which SDL shows as the ratio of a
//   window's size in pixels to its size in logical units.
// The parsing is kept apart from the queries, so each rule can be checked on
// its own; anything malformed counts as not set.

#include <optional>
#include <string>
#include <string_view>

#include "SupportDefs.h"

class DisplayScale {
public:
    static constexpr int32 kMaxScale = 3;
    static constexpr double kDoubleDpi = 144;
    static constexpr double kTripleDpi = 240;

    // GDK_SCALE's value (null when unset): a whole number of at least 1,
    // spaces around it allowed, clamped to kMaxScale; nothing when it is
    // missing or malformed ("abc", "0", "-2", "1.5", "").
    static std::optional<int32> ParseGdkScale(const char* value);
    // The Xft.dpi entry of a resource database in its text form ("name:
    // value" lines, as RESOURCE_MANAGER holds them); the last entry counts.
    // Nothing when there is none or its value is not a positive number.
    static std::optional<double> ParseXftDpi(std::string_view resources);
    static int32 ScaleForDpi(double dpi);
    // The X11 rule on given inputs: GDK_SCALE, else Xft.dpi, else 1.
    // resourceManager may be null (no X server or no database).
    static int32 ForX11(const char* gdkScale, const char* resourceManager);

    // SDL's sizes of one window: in logical units (SDL_GetWindowSize) and in
    // pixels (its drawable). The ratio rounded to a whole number in
    // 1..kMaxScale; 1 for sizes that are not positive.
    static int32 FromSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // The X11 rule for the X server named (null: $DISPLAY), with GDK_SCALE
    // from the environment. The server is asked only when GDK_SCALE does
    // not decide; without libX11 or a server, Xft.dpi counts as not set.
    static int32 OfX11Desktop(const char* displayName = nullptr);
    // The X server's resource database as text; nothing when there is no
    // server, no libX11 or no database.
    static std::optional<std::string> QueryResourceManager(const char* displayName = nullptr);
    // The scale of an SDL window by its id (as SDL_GetWindowID gives it);
    // 1 when there is no such window.
    static int32 OfSdlWindow(uint32 windowId);
};
