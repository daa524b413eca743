#pragma once
// One PNG to compare the densities of a few pictures: each row shows a
// picture at 1x, 2x and 3x, read back from the files written, enlarged pixel
// for pixel to the same size (6, 3 and 2 times), so that what drawing at the
// larger size gains over a blown-up 1x shows at a glance.

#include <SupportDefs.h>

#include <filesystem>

class DensitySheet {
public:
    explicit DensitySheet(std::filesystem::path resources);

    status_t Write(const std::filesystem::path& file) const;

private:
    std::filesystem::path fResources;
};
