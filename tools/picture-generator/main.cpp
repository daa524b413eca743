// picture-generator <resources folder> [--sheet <contact sheet PNG>]
//                   [--density-sheet <PNG>]
//
// Writes every picture of the catalogue as <name>.png (a colon in a name
// becomes an underscore: "about:oben" is about_oben.png, "about:logo" is
// about_logo.png), the table pictures.tsv and the icons into the resources
// folder, and every picture drawn at 2x and 3x into its 2x/ and 3x/; with
// --sheet also a contact sheet of all of them, with --density-sheet a sheet
// that puts a few pictures at the three densities side by side.

#include "ContactSheet.h"
#include "DensitySheet.h"
#include "PainterRegistry.h"
#include "PictureGenerator.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct Arguments {
    std::string resources;
    std::optional<std::string> sheet;
    std::optional<std::string> densitySheet;
};

std::optional<Arguments> ParseArguments(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc)
            arguments.sheet = argv[++i];
        else if (std::strcmp(argv[i], "--density-sheet") == 0 && i + 1 < argc)
            arguments.densitySheet = argv[++i];
        else if (argv[i][0] != '-' && arguments.resources.empty())
            arguments.resources = argv[i];
        else
            return std::nullopt;
    }
    if (arguments.resources.empty())
        return std::nullopt;
    return arguments;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> arguments = ParseArguments(argc, argv);
    if (!arguments) {
        std::fprintf(stderr,
            "usage: %s <resources folder> [--sheet <file.png>] [--density-sheet <file.png>]\n",
            argv[0]);
        return 2;
    }
    const PainterRegistry painters = PainterRegistry::WithAllPictures();
    const PictureGenerator generator(arguments->resources, painters);
    if (generator.WritePictures() != B_OK || generator.WriteTable() != B_OK
        || generator.WriteIcons() != B_OK) {
        return 1;
    }
    if (arguments->sheet && ContactSheet(arguments->resources).Write(*arguments->sheet) != B_OK) {
        std::fprintf(stderr, "picture-generator: cannot write the sheet %s\n",
            arguments->sheet->c_str());
        return 1;
    }
    if (arguments->densitySheet
        && DensitySheet(arguments->resources).Write(*arguments->densitySheet) != B_OK) {
        std::fprintf(stderr, "picture-generator: cannot write the sheet %s\n",
            arguments->densitySheet->c_str());
        return 1;
    }
    return 0;
}
