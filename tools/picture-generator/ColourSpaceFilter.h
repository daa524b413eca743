#pragma once
// Brings a drawn picture to what its colour space can hold, so that the PNG
// written shows exactly what the program will show: opaque spaces lose their
// alpha (composited over a backdrop), 5- and 6-bit channels are rounded to
// their nearest level (stored with bit replication, so that both truncating
// and rounding converters give back that level), and one-bit alpha becomes
// fully opaque or fully transparent.

#include "Canvas.h"
#include "Colour.h"
#include "ColourSpace.h"

class ColourSpaceFilter {
public:
    // backdrop: what shows through a pixel an opaque picture left translucent.
    static void Apply(Canvas& canvas, ColourSpace space, const Colour& backdrop);

    // The 8-bit value the channel level nearest to value is stored as.
    static uint8 Quantise(uint8 value, int bits);
};
