#pragma once
// Finds the drum hits in a recording: the moments where the sound's energy
// envelope jumps up out of quiet or out of a decaying tail.

#include <cstddef>
#include <vector>

struct Onset {
    size_t sample = 0;        // first sample of the attack
    float peak = 0.0f;        // loudest sample of the hit's first moments
    // Share of the hit's energy in its sample-to-sample changes: high for
    // noisy sounds (a snare), low for a boom (a bass drum).
    float brightness = 0.0f;
};

class OnsetDetector {
public:
    explicit OnsetDetector(int sampleRate);

    std::vector<Onset> Find(const std::vector<float>& samples, size_t count) const;

private:
    size_t Samples(double milliseconds) const;
    size_t AttackStart(const std::vector<float>& samples, size_t block, float peak) const;
    float Peak(const std::vector<float>& samples, size_t from, size_t count) const;
    float Brightness(const std::vector<float>& samples, size_t from, size_t count) const;

    int fSampleRate;
};
