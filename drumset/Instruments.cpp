/*
 * Looks up an instrument's name in a table and computes its colour from a sine wave, both by the
 * key's distance from the first key.
 */
#include "Instruments.h"

#include <cmath>

const char* const kInstruments[kInstrumentCount] = {
    "High Q", "Slap", "Scratch Push", "Scratch Pull", "Sticks", "Square Click",
    "Metronome Click", "Metronome Bell", "Acoustic Bass Drum", "Bass Drum 1", "Side Stick",
    "Acoustic Snare", "Hand Clap", "Electric Snare", "Low Floor Tom", "Closed Hi Hat",
    "High Floor Tom", "Pedal Hi-Hat", "Low Tom", "Open Hi-Hat", "Low-Mid Tom", "Hi Mid Tom",
    "Crash Cymbal 1", "High Tom", "Ride Cymbal 1", "Chinese Cymbal", "Ride Bell", "Tambourine",
    "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap", "Ride Cymbal 2", "Hi Bongo",
    "Low Bongo", "Mute Hi Conga", "Open Hi Conga", "Low Conga", "High Timbale", "Low Timbale",
    "High Agogo", "Low Agogo", "Cabasa", "Maracas", "Short Whistle", "Long Whistle",
    "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block", "Low Wood Block", "Mute Cuica",
    "Open Cuica", "Mute Triangle", "Open Triangle", "Shaker", "Jingle Bell", "Bell Tree",
    "Castanets", "Mute Surdo", "Open Surdo",
};

const char* instrument_name(int32 key)
{
    // Key 0 is turned away here too, so the index stays within 0..60.
    if (key < kFirstInstrumentKey || key > kLastInstrumentKey)
        return nullptr;
    return kInstruments[key - kFirstInstrumentKey];
}

rgb_color instrument_color(int32 key)
{
    // Sixty steps make a full turn, so key 87 gets the colour of key 27 again.
    constexpr double kStep = 0.10471976;   // pi / 30
    const double k = key - kFirstInstrumentKey;
    auto channel = [k](int32 phase) {
        // For key 27 (k = 0) the sines are 0, 0.866 and -0.866, which gives red 155, green 241 and
        // blue 68, fractions cut off.
        return static_cast<uint8>(static_cast<int32>(155 + 100 * std::sin((k + phase) * kStep)));
    };
    return make_color(channel(0), channel(20), channel(40), 200);
}
