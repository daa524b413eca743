#include "ArcRange.h"

#include <cmath>

ArcRange ArcRange::Make(float startAngle, float arcAngle)
{
    ArcRange a;
    double start = startAngle, sweep = arcAngle;
    if (!std::isfinite(start) || !std::isfinite(sweep)) {
        a.fNone = true;
        return a;
    }
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    a.fStart = std::fmod(start, 360.0);
    if (a.fStart < 0)
        a.fStart += 360;
    a.fSweep = sweep;
    return a;
}

bool ArcRange::Contains(double degrees) const
{
    if (fNone)
        return false;
    if (fSweep >= 360)
        return true;
    // The tolerance keeps the end angles themselves inside despite the
    // rounding of atan2 and the degree conversion.
    constexpr double kTolerance = 1e-6;
    double d = std::fmod(degrees - fStart, 360.0);
    if (d < 0)
        d += 360;
    return d <= fSweep + kTolerance || d >= 360 - kTolerance;
}
