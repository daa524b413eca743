#pragma once
// One dimension of a window's size: the smallest and largest size, the
// largest Zoom() gives, and the steps the sizes the user gives snap to
// (size = offset + n * step; a step of 1 or less is free).

#include "SupportDefs.h"

class SizeLimits {
public:
    // The smallest is at least 0, the largest at least the smallest.
    void SetLimits(float smallest, float largest);
    float Min() const { return fMin; }
    float Max() const { return fMax; }
    void SetZoomMax(float largest) { fZoomMax = largest; }
    float ZoomMax() const { return fZoomMax; }
    void SetSteps(int32 step, int32 offset);
    int32 Step() const { return fStep; }
    int32 StepOffset() const { return fStepOffset; }

    float Clamped(float size) const;
    // A size the user gave: on the steps, then within the limits.
    float Snapped(float size) const;

private:
    float fMin = 0;
    float fMax = 32768;
    float fZoomMax = 32768;
    int32 fStep = 0;
    int32 fStepOffset = 0;
};
