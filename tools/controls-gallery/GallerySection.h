#pragma once
// A section of the controls gallery: a title, the height it needs and a
// function that adds its views to the gallery's view inside the area given
// (in that view's coordinates, as wide as the window). Each section
// registers itself from its own source file:
//
//     void AddKnobsSection(BView* parent, BRect area);
//     TBX_GALLERY_SECTION("Knobs, displays, play buttons, side grips", 170, AddKnobsSection);
//
// Messages that reach the gallery window without being handled there (the
// controls' reports to their window, the application's broadcasts of the
// transport commands) are passed on to every view the sections added
// directly to the parent, so a section may answer them as the program's
// windows do.

#include <vector>

#include "Rect.h"

class BView;

struct GallerySection {
    const char* title;
    float height;
    void (*add)(BView* parent, BRect area);
};

// Every registered section, in no particular order.
std::vector<GallerySection>& GallerySections();

#define TBX_GALLERY_SECTION(title, height, add)                                      \
    static const bool tbx_gallery_section_##add [[maybe_unused]] =                   \
        (GallerySections().push_back(GallerySection{title, height, add}), true)
