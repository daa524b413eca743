#pragma once
// The one palette all pictures are drawn from: blues from deep navy to pale
// steel, an amber that marks whatever is selected or lit, and a few signal
// colours for the transport symbols.

#include "Colour.h"

namespace palette {

inline constexpr Colour kInk = Rgb(14, 24, 48);           // outlines
inline constexpr Colour kNavy = Rgb(22, 38, 78);
inline constexpr Colour kDeepBlue = Rgb(34, 62, 112);
inline constexpr Colour kBackgroundBlue = Rgb(54, 94, 138); // mean of "hgpattern"
inline constexpr Colour kMidBlue = Rgb(82, 124, 176);
inline constexpr Colour kLightBlue = Rgb(150, 184, 222);
inline constexpr Colour kPaleBlue = Rgb(210, 226, 242);

inline constexpr Colour kSteelLight = Rgb(236, 240, 246);
inline constexpr Colour kSteel = Rgb(196, 205, 219);
inline constexpr Colour kSteelDark = Rgb(128, 140, 162);

inline constexpr Colour kWhite = Rgb(255, 255, 255);

inline constexpr Colour kAmberLight = Rgb(255, 222, 140);
inline constexpr Colour kAmber = Rgb(250, 170, 40);
inline constexpr Colour kAmberDark = Rgb(196, 112, 12);

inline constexpr Colour kPlayGreen = Rgb(56, 178, 84);
inline constexpr Colour kStopRed = Rgb(214, 52, 40);

inline constexpr Colour kLcdLight = Rgb(204, 228, 216);
inline constexpr Colour kLcdDark = Rgb(168, 198, 186);

}  // namespace palette
