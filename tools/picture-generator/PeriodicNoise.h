#pragma once
// Smooth random texture that repeats exactly with the given period in both
// directions, so that a picture made from it tiles without a seam. It is a
// sum of waves whose frequencies are whole cycles per period, with random
// phases and amplitudes falling with frequency (a cloudy look); the same seed
// always gives the same texture.

#include <SupportDefs.h>

#include <vector>

class PeriodicNoise {
public:
    // Waves shorter than finestWavelength or longer than coarsestWavelength
    // (in logical pixels) are left out. The values are sampled at `scale`
    // device pixels to a logical one: the same waves, more finely.
    PeriodicNoise(int periodX, int periodY, uint32 seed, double finestWavelength,
        double coarsestWavelength, int scale = 1);

    // A value in -1..1 for the device pixel (x, y).
    double At(int x, int y) const;

private:
    struct Wave {
        double frequencyX;
        double frequencyY;
        double phase;
        double amplitude;
    };

    int fPeriodX;
    int fPeriodY;
    std::vector<Wave> fWaves;
    std::vector<double> fValues;
};

// Per-pixel grain in -1..1 from a hash of the position: different for every
// pixel, the same on every run.
double Grain(int x, int y, uint32 seed);
