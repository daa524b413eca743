#pragma once
// The percussion instruments of General MIDI that the program knows: each
// is a key (the note number on the percussion channel) with a fixed English
// name, and each has a colour of its own on the instrument buttons.
//
// Key 0 stands for "no instrument" and has no name. Keys 27..87 have names;
// the Drumset window's palette offers 27..86, so 87 is accepted by a button
// but never offered, and a button shows no text for it.

#include "GraphicsDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

inline constexpr int32 kNoInstrumentKey = 0;
inline constexpr int32 kFirstInstrumentKey = 27;
inline constexpr int32 kLastInstrumentKey = 87;
inline constexpr int32 kLastPaletteKey = 86;
inline constexpr int32 kInstrumentCount = kLastInstrumentKey - kFirstInstrumentKey + 1;
inline constexpr int32 kPaletteCount = kLastPaletteKey - kFirstInstrumentKey + 1;

// The names, indexed by key - kFirstInstrumentKey.
extern const char* const kInstruments[kInstrumentCount];

// The frame of every instrument button: 98 x 18 pixels. The palette, the
// pattern rows and the drop field are laid out with it.
inline constexpr BRect kDrumsetButtonBounds(0, 0, 97, 17);

// True for the keys a button can stand for: 0 and 27..87.
constexpr bool is_instrument_key(int32 key)
{
    return key == kNoInstrumentKey || (key >= kFirstInstrumentKey && key <= kLastInstrumentKey);
}

// The name of a key of 27..87; null for every other key.
const char* instrument_name(int32 key);

// The instrument's colour, at alpha 200. The palette's sixty keys walk once
// round the colour wheel, six degrees a key, the three channels a third of
// a turn apart; every channel stays within 55..255. Any key has one, also
// those outside the palette.
rgb_color instrument_color(int32 key);
