#include "OnsetDetector.h"

#include <algorithm>
#include <cmath>

namespace {

// The envelope is the loudest sample of each millisecond: fine enough to
// place an attack, coarse enough to ignore single waveform peaks.
constexpr double kBlockMs = 1.0;
// What came just before is judged over this span, ending shortly before
// the block, so an attack's own first samples do not count against it.
constexpr double kBeforeMs = 20.0;
constexpr double kGapMs = 3.0;
// A hit at least this loud: well above the synthesizer's silence (exact
// zeros) and far below any drum at the velocities the tests play.
constexpr float kLoudEnough = 0.02f;
// A hit is a jump to this many times the level just before it; a decaying
// tail never grows, a new hit out of a tail is several times louder.
constexpr float kRise = 3.0f;
// Hits closer than this are one hit: a drum's attack builds up over a few
// milliseconds, and no pattern the tests play is faster.
constexpr double kRefractoryMs = 100.0;
// The attack starts where the waveform first reaches this share of the
// hit's early peak, so a loud and a soft hit are placed alike.
constexpr float kAttackShare = 0.2f;
constexpr double kPeakWindowMs = 10.0;
constexpr double kBrightnessWindowMs = 30.0;

}   // namespace

OnsetDetector::OnsetDetector(int sampleRate)
    :
    fSampleRate(sampleRate)
{
}

size_t OnsetDetector::Samples(double milliseconds) const
{
    return static_cast<size_t>(milliseconds * fSampleRate / 1000.0);
}

std::vector<Onset> OnsetDetector::Find(const std::vector<float>& samples, size_t count) const
{
    const size_t block = Samples(kBlockMs);
    std::vector<float> envelope;
    for (size_t from = 0; from + block <= count; from += block)
        envelope.push_back(Peak(samples, from, block));

    const size_t before = static_cast<size_t>(kBeforeMs / kBlockMs);
    const size_t gap = static_cast<size_t>(kGapMs / kBlockMs);
    const size_t refractory = static_cast<size_t>(kRefractoryMs / kBlockMs);
    std::vector<Onset> onsets;
    size_t lastHit = 0;
    bool anyHit = false;
    for (size_t i = 0; i < envelope.size(); i++) {
        if (envelope[i] < kLoudEnough || (anyHit && i - lastHit < refractory))
            continue;
        size_t first = i > before + gap ? i - before - gap : 0;
        size_t last = i > gap ? i - gap : 0;
        float level = 0.0f;
        for (size_t j = first; j < last; j++)
            level = std::max(level, envelope[j]);
        if (envelope[i] < kRise * level)
            continue;
        size_t start = i * block;
        float peak = Peak(samples, start, std::min(Samples(kPeakWindowMs), count - start));
        Onset onset;
        onset.sample = AttackStart(samples, i, peak);
        onset.peak = peak;
        onset.brightness = Brightness(samples, onset.sample,
            std::min(Samples(kBrightnessWindowMs), count - onset.sample));
        onsets.push_back(onset);
        lastHit = i;
        anyHit = true;
    }
    return onsets;
}

size_t OnsetDetector::AttackStart(const std::vector<float>& samples, size_t block, float peak) const
{
    const size_t size = Samples(kBlockMs);
    size_t from = block > 0 ? (block - 1) * size : 0;
    for (size_t n = from; n < (block + 1) * size; n++) {
        if (std::fabs(samples[n]) >= kAttackShare * peak)
            return n;
    }
    return block * size;
}

float OnsetDetector::Peak(const std::vector<float>& samples, size_t from, size_t count) const
{
    float peak = 0.0f;
    for (size_t n = from; n < from + count; n++)
        peak = std::max(peak, std::fabs(samples[n]));
    return peak;
}

float OnsetDetector::Brightness(const std::vector<float>& samples, size_t from, size_t count) const
{
    double energy = 0.0;
    double change = 0.0;
    for (size_t n = from + 1; n < from + count; n++) {
        energy += double(samples[n]) * samples[n];
        double step = double(samples[n]) - samples[n - 1];
        change += step * step;
    }
    return energy > 0.0 ? static_cast<float>(change / energy) : 0.0f;
}
