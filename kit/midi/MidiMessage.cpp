/*
 * Copies the bytes, up to three inline and longer messages into a vector; Data() chooses by the
 * same test.
 */
#include "MidiMessage.h"

#include <cstring>

MidiMessage::MidiMessage(const uint8* data, size_t length, bigtime_t time)
    :
    fTime(time),
    fLength(length)
{
    if (length <= fShort.size())
        std::memcpy(fShort.data(), data, length);
    else
        fLong.assign(data, data + length);
}
