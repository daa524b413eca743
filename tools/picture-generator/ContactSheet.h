#pragma once
// One PNG to judge all pictures at a glance: the scenes of SceneMockups at
// twice their size, then every catalogue picture four times enlarged (pixel
// for pixel, over a checkerboard where it has transparency) with its name,
// size and colour space, then the icons at their own sizes.

#include "PictureSet.h"

#include <SupportDefs.h>

#include <filesystem>

class ContactSheet {
public:
    explicit ContactSheet(std::filesystem::path resources);

    status_t Write(const std::filesystem::path& file) const;

private:
    std::filesystem::path fResources;
};
