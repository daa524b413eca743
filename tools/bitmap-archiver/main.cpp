// bitmap-archiver bitmap <picture.png> <colour space> <width> <height> <out>
// bitmap-archiver icon <picture.png> <size> <out>
//
// Exits with 0 when the output was written, 1 with a reason on standard
// error otherwise, and 2 for a malformed command line.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PictureArchiver.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: bitmap-archiver bitmap <picture.png> <colour space> <width> <height> <out>\n"
        "       bitmap-archiver icon <picture.png> <size> <out>\n");
    return 2;
}

// A positive number, or 0 for anything else.
int32 PositiveNumber(const char* text)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 65536)
        return 0;
    return static_cast<int32>(value);
}

int Report(const PictureArchiver& archiver, status_t status)
{
    if (status == B_OK)
        return 0;
    std::fprintf(stderr, "bitmap-archiver: %s\n", archiver.Error().c_str());
    return 1;
}

int ArchiveBitmap(char** argv)
{
    color_space space = PictureArchiver::SpaceNamed(argv[3]);
    int32 width = PositiveNumber(argv[4]);
    int32 height = PositiveNumber(argv[5]);
    if (space == B_NO_COLOR_SPACE || width == 0 || height == 0)
        return Usage();
    PictureArchiver archiver;
    return Report(archiver, archiver.ArchiveBitmap(argv[2], space, width, height, argv[6]));
}

int ArchiveIcon(char** argv)
{
    int32 size = PositiveNumber(argv[3]);
    if (size == 0)
        return Usage();
    PictureArchiver archiver;
    return Report(archiver, archiver.ArchiveIcon(argv[2], size, argv[4]));
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && std::string(argv[1]) == "bitmap")
        return ArchiveBitmap(argv);
    if (argc == 5 && std::string(argv[1]) == "icon")
        return ArchiveIcon(argv);
    return Usage();
}
