#pragma once
// What the SDL backend tests present: a checker of single pixels, in which
// only a copy of one picture pixel to one screen pixel shows as it is, and
// the job that presents all of it.

#include <vector>

#include "Backend.h"

namespace checker_job {

constexpr uint32 kRed = 0xffdc1e28;
constexpr uint32 kBlue = 0xff1e3cdc;

inline uint32 Checker(int32 x, int32 y)
{
    return ((x + y) & 1) != 0 ? kRed : kBlue;
}

struct Picture {
    std::vector<uint32> pixels;
    int32 width = 0;
    int32 height = 0;
};

inline Picture CheckerPicture(BRect frame, int32 scale)
{
    Picture picture;
    picture.width = (frame.IntegerWidth() + 1) * scale;
    picture.height = (frame.IntegerHeight() + 1) * scale;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int32 y = 0; y < picture.height; y++)
        for (int32 x = 0; x < picture.width; x++)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = Checker(x, y);
    return picture;
}

inline PresentJob WholeJob(const Picture& picture, int32 scale, int32 id)
{
    PresentJob job;
    job.id = id;
    job.pixels = picture.pixels.data();
    job.width = picture.width;
    job.height = picture.height;
    job.bytesPerRow = picture.width * 4;
    job.scale = scale;
    job.dirty = BRegion(BRect(0, 0, picture.width - 1, picture.height - 1));
    return job;
}

}   // namespace checker_job
