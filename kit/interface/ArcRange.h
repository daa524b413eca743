#pragma once
// The angles an arc covers: degrees counter-clockwise from 3 o'clock on
// the screen, from `start` over `sweep` (a full circle from 360 on).

class ArcRange {
public:
    // A negative arc angle runs clockwise from the start; angles that are
    // not numbers select nothing.
    static ArcRange Make(float startAngle, float arcAngle);

    bool Contains(double degrees) const;

private:
    double fStart = 0;
    double fSweep = 360;
    bool fNone = false;
};
