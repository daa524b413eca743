/*
 * Holds the fixed table of pictures, built on first use and shared by reference afterwards, and
 * turns a picture's name into the name of its PNG file.
 */
#include "PictureCatalogue.h"

#include <algorithm>

namespace {

// Puts the table together in order of its second field, which is unique to each entry. The two
// loops fill in the numbered pictures between the literal blocks.
std::vector<PictureEntry> BuildEntries()
{
    using CS = ColourSpace;
    std::vector<PictureEntry> entries{
        {"hgpattern", 0, 200, 89, CS::kRgb16},
        {"button_instr", 1, 96, 16, CS::kRgb16},
        {"knob", 2, 18, 18, CS::kRgba32},
        {"toolbar_hg", 3, 32, 27, CS::kRgb16},
        {"dropfield", 4, 98, 18, CS::kRgb15},
        {"cursor_pfeil", 5, 18, 7, CS::kRgba32},
        {"skala", 6, 102, 6, CS::kRgb15},
        {"play0", 7, 25, 26, CS::kRgb16},
        {"play1", 8, 25, 26, CS::kRgb16},
        {"stop0", 9, 25, 26, CS::kRgb16},
        {"stop1", 10, 25, 26, CS::kRgb16},
        {"sidegrip0", 11, 13, 19, CS::kRgba15},
        {"sidegrip1", 12, 13, 19, CS::kRgba15},
        {"note_on", 13, 16, 15, CS::kRgba32},
        {"rubber", 14, 16, 15, CS::kRgba32},
        {"note_off", 15, 16, 15, CS::kRgba32},
        {"velocity", 16, 10, 10, CS::kRgba32},
        {"transpose", 17, 10, 10, CS::kRgba32},
        {"stereo", 18, 10, 10, CS::kRgba32},
        {"1mousebutton", 19, 35, 26, CS::kRgba32},
        {"2mousebuttons1", 20, 35, 25, CS::kRgb16},
        {"2mousebuttons2", 21, 35, 25, CS::kRgb16},
        {"3mousebuttons1", 22, 35, 25, CS::kRgb16},
        {"3mousebuttons2", 23, 35, 25, CS::kRgba32},
        {"3mousebuttons3", 24, 35, 25, CS::kRgb16},
        {"pause1", 25, 25, 26, CS::kRgb16},
        {"pause0", 26, 25, 26, CS::kRgb16},
    };
    // This loop yields 37 to 48 and the next one 49 to 60, right before the 61 of "trash0". A
    // longer loop would collide with the numbers that follow.
    for (int n = 1; n <= 12; ++n)
        entries.push_back({std::to_string(n) + "_normal", 36 + n, 16, 18, CS::kRgb16});
    for (int n = 1; n <= 12; ++n)
        entries.push_back({std::to_string(n) + "_active", 48 + n, 16, 18, CS::kRgb16});
    entries.insert(entries.end(), {
        {"trash0", 61, 20, 20, CS::kRgb16},
        {"trash1", 62, 20, 20, CS::kRgb16},
        {"display", 63, 33, 18, CS::kRgba32},
        {"nr_leer", 64, 16, 18, CS::kRgba32},
        {"nr_leer_active", 65, 16, 18, CS::kRgba32},
        {"about:oben", 100, 32, 61, CS::kRgb32},
        {"about:logo", 101, 103, 33, CS::kRgba32},
    });
    return entries;
}

}  // namespace

const std::vector<PictureEntry>& PictureCatalogue::Entries()
{
    // Initialised once, even if several threads make the first call, and the reference stays valid
    // until static objects are destroyed at exit.
    static const std::vector<PictureEntry> entries = BuildEntries();
    return entries;
}

std::string PictureCatalogue::FileName(const std::string& name)
{
    std::string file = name;
    // "about:oben" becomes "about_oben.png". Names that differ only in a colon against an
    // underscore would share a file.
    std::replace(file.begin(), file.end(), ':', '_');
    return file + ".png";
}
