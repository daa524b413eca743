#pragma once
// The pictures stored with the program: name, resource id, size and colour
// space of each. The program fetches them by name; the table written from
// this catalogue (resources/pictures.tsv) is what its build reads.

#include "ColourSpace.h"

#include <string>
#include <vector>

struct PictureEntry {
    std::string name;
    int id;
    int width;
    int height;
    ColourSpace space;
};

class PictureCatalogue {
public:
    static const std::vector<PictureEntry>& Entries();

    // The PNG file of a picture. Names may hold a colon ("about:oben"),
    // which is not welcome in file names; it becomes an underscore
    // ("about_oben.png").
    static std::string FileName(const std::string& name);
};
