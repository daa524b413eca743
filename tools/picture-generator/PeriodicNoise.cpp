/*
 * Sums a band of cosine waves into a table covering one period, scales the table by its largest
 * magnitude, and answers lookups by wrapping the position. Grain is independent of the table and
 * hashes each position directly.
 */
#include "PeriodicNoise.h"

#include <algorithm>
#include <cmath>

namespace {

// A small deterministic generator (xorshift), so that the texture does not
// depend on the standard library's distributions.
class Random {
public:
    // A zero state would stay zero through every shift and xor, so seed 0 gets a substitute.
    explicit Random(uint32 seed) : fState(seed ? seed : 0x9e3779b9u) {}
    double Unit()
    {
        fState ^= fState << 13;
        fState ^= fState >> 17;
        fState ^= fState << 5;
        return fState / 4294967296.0;
    }

private:
    uint32 fState;
};

}  // namespace

PeriodicNoise::PeriodicNoise(int periodX, int periodY, uint32 seed,
    double finestWavelength, double coarsestWavelength, int scale)
    : fPeriodX(periodX * scale), fPeriodY(periodY * scale)
{
    Random random(seed);
    const int maxX = static_cast<int>(periodX / finestWavelength);
    const int maxY = static_cast<int>(periodY / finestWavelength);
    for (int kx = 0; kx <= maxX; ++kx) {
        for (int ky = -maxY; ky <= maxY; ++ky) {
            if (kx == 0 && ky <= 0)
                continue;  // the constant term, and waves already counted mirrored
            // Whole cycles per period make the wave meet itself at the edge.
            const double fx = double(kx) / periodX;
            const double fy = double(ky) / periodY;
            const double frequency = std::hypot(fx, fy);
            if (frequency > 1 / finestWavelength || frequency < 1 / coarsestWavelength)
                continue;
            // Braced initialisers run left to right, so the phase takes the first random number
            // and the amplitude the second. Changing the order of draws or loops changes the
            // texture.
            fWaves.push_back(Wave{fx, fy, random.Unit() * 2 * M_PI,
                (0.5 + random.Unit()) / frequency});
        }
    }

    fValues.resize(size_t(fPeriodX) * fPeriodY);
    // Starts above zero so that a band without waves gives zeros rather than a division by zero.
    double largest = 1e-9;
    for (int y = 0; y < fPeriodY; ++y) {
        for (int x = 0; x < fPeriodX; ++x) {
            // The centre of the device pixel, in logical pixels whose
            // centres sit at whole numbers.
            const double logicalX = (x + 0.5) / scale - 0.5;
            const double logicalY = (y + 0.5) / scale - 0.5;
            double sum = 0;
            for (const Wave& wave : fWaves) {
                sum += wave.amplitude
                    * std::cos(2 * M_PI * (wave.frequencyX * logicalX
                        + wave.frequencyY * logicalY) + wave.phase);
            }
            fValues[size_t(y) * fPeriodX + x] = sum;
            largest = std::max(largest, std::abs(sum));
        }
    }
    for (double& value : fValues)
        value /= largest;
}

double PeriodicNoise::At(int x, int y) const
{
    // The remainder of a negative number is negative in C++, hence the second step: with period
    // 200, -1 becomes 199.
    x = ((x % fPeriodX) + fPeriodX) % fPeriodX;
    y = ((y % fPeriodY) + fPeriodY) % fPeriodY;
    return fValues[size_t(y) * fPeriodX + x];
}

double Grain(int x, int y, uint32 seed)
{
    // Unsigned arithmetic wraps by definition, so negative positions hash predictably too.
    uint32 h = uint32(x) * 374761393u + uint32(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits map 0 to -1 and 65535 to 1.
    return (h & 0xffff) / 32767.5 - 1.0;
}
