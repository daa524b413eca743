/*
 * Looks up one table in both directions, space to name and name to space, so the two stay inverse
 * as long as no space or name appears in it twice.
 */
#include "ColourSpace.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ColourSpace, std::string_view>, 5> kNames{{
    {ColourSpace::kRgb16, "B_RGB16"},
    {ColourSpace::kRgb15, "B_RGB15"},
    {ColourSpace::kRgba15, "B_RGBA15"},
    {ColourSpace::kRgb32, "B_RGB32"},
    {ColourSpace::kRgba32, "B_RGBA32"},
}};

}  // namespace

std::string_view ColourSpaceName(ColourSpace space)
{
    for (const auto& [candidate, name] : kNames) {
        if (candidate == space)
            return name;
    }
    // A space without a row in kNames gives an empty view, not an error.
    return "";
}

std::optional<ColourSpace> ColourSpaceFromName(std::string_view name)
{
    for (const auto& [space, candidate] : kNames) {
        if (candidate == name)
            return space;
    }
    return std::nullopt;
}

bool ColourSpaceHasAlpha(ColourSpace space)
{
    return space == ColourSpace::kRgba15 || space == ColourSpace::kRgba32;
}
