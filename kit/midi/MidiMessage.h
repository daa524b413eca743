#pragma once
// One complete MIDI message (status byte and its data) with its time stamp,
// as it travels from a local producer to the consumers and services.

#include <array>
#include <vector>

#include "SupportDefs.h"

class MidiMessage {
public:
    MidiMessage(const uint8* data, size_t length, bigtime_t time);

    const uint8* Data() const { return fLength <= fShort.size() ? fShort.data() : fLong.data(); }
    size_t Length() const { return fLength; }
    bigtime_t Time() const { return fTime; }

private:
    bigtime_t fTime;
    size_t fLength;
    std::array<uint8, 3> fShort{};   // channel messages never need more
    std::vector<uint8> fLong;        // system exclusive
};
