/*
 * Holds a size within its limits and, when there are steps, on the nearest one.
 */
#include "SizeLimits.h"

#include <algorithm>
#include <cmath>

void SizeLimits::SetLimits(float smallest, float largest)
{
    fMin = std::max(0.0f, smallest);
    fMax = std::max(fMin, largest);
}

void SizeLimits::SetSteps(int32 step, int32 offset)
{
    fStep = step;
    fStepOffset = offset;
}

float SizeLimits::Clamped(float size) const
{
    return std::clamp(size, fMin, std::max(fMin, fMax));
}

float SizeLimits::Snapped(float size) const
{
    // With step 10 and offset 4, 27 becomes 4 + round(2.3) * 10 = 24. Clamping comes last, so a
    // limit that is on no step still holds.
    if (fStep > 1)
        size = fStepOffset + std::round((size - fStepOffset) / fStep) * fStep;
    return Clamped(size);
}
