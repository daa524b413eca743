#pragma once
// A section of the demo: a function that makes and shows its windows, given
// where the first one goes, and answers the window its screenshot shows.
// Each section registers itself from its own source file:
//
//     BWindow* OpenPictureSection(BPoint leftTop);
//     TBX_DEMO_SECTION("pictures", OpenPictureSection);

#include <vector>

#include "Point.h"

class BWindow;

struct DemoSection {
    const char* name;
    BWindow* (*open)(BPoint leftTop);
};

// Every registered section, in no particular order.
std::vector<DemoSection>& DemoSections();

#define TBX_DEMO_SECTION(name, open)                                                  \
    static const bool tbx_demo_section_##open [[maybe_unused]] =                      \
        (DemoSections().push_back(DemoSection{name, open}), true)
