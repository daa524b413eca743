#pragma once
// The colour spaces in which the program keeps its pictures, named as the
// program's bitmaps name them.

#include <optional>
#include <string_view>

enum class ColourSpace {
    kRgb16,   // 5:6:5, opaque
    kRgb15,   // 5:5:5, opaque
    kRgba15,  // 5:5:5 with one bit of alpha
    kRgb32,   // 8:8:8, opaque
    kRgba32,  // 8:8:8:8
};

std::string_view ColourSpaceName(ColourSpace space);
std::optional<ColourSpace> ColourSpaceFromName(std::string_view name);
bool ColourSpaceHasAlpha(ColourSpace space);
