/*
 * Composes the sheet in two passes that share the same row arithmetic: the first adds up the
 * height, the second paints on a canvas of exactly that size. Everything that can be missing, the
 * picture set and the icon files, is loaded before the measuring, so a failed load returns its
 * status and no sheet is written. The catalogue cells go through one layout routine in both
 * passes, while the heights of the scenes and icon rows are spelled out twice and must be changed
 * together.
 */
#include "ContactSheet.h"

#include "Drawing.h"
#include "IconSizes.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "SceneMockups.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSheetWidth = 1340;
constexpr int kMargin = 20;
constexpr int kScale = 4;
// Holds the two label lines, whose baselines lie 13 and 26 pixels below the picture.
constexpr int kLabelHeight = 30;

void Heading(cairo_t* cr, double x, double y, const char* text)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 16);
    draw::SetSource(cr, palette::kInk);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

void Label(cairo_t* cr, double x, double y, const std::string& text, bool bold)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    draw::SetSource(cr, Rgb(40, 40, 40));
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// The light ground is painted first, then the dark squares are gathered into one path and filled
// at once. The clip cuts off squares that reach past the right or lower edge.
void Checkerboard(cairo_t* cr, double x, double y, double width, double height)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    draw::SetSource(cr, Rgb(236, 236, 236));
    cairo_paint(cr);
    draw::SetSource(cr, Rgb(200, 200, 200));
    for (double row = 0; row < height; row += 8) {
        // Odd rows start one square further right: row 8 begins at column 8, row 16 at column 0
        // again.
        for (double column = (int(row / 8) % 2) * 8; column < width; column += 16)
            cairo_rectangle(cr, x + column, y + row, 8, 8);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

void Enlarged(cairo_t* cr, const Canvas& picture, double x, double y, double scale)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.Surface(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the surface has become
    // the source. Nearest keeps enlarged pixels as hard squares instead of blurring them.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Points into the catalogue's entries, which must therefore stay in place until the sheet is
// painted. Width and height are sheet pixels, labels included.
struct Cell {
    const PictureEntry* entry;
    int width;
    int height;
};

// Lays the cells out in rows; answers the height used.
int FlowCells(cairo_t* cr, const PictureSet& pictures, const std::vector<Cell>& cells, int top,
    bool paint)
{
    int x = kMargin;
    int y = top;
    int rowHeight = 0;
    for (const Cell& cell : cells) {
        // The second condition keeps a cell wider than the sheet from wrapping when it already
        // stands at the left margin, which would add an empty row.
        if (x + cell.width > kSheetWidth - kMargin && x > kMargin) {
            x = kMargin;
            y += rowHeight + 12;
            rowHeight = 0;
        }
        // Position and row height advance the same way with or without painting, so the measured
        // height fits what is painted later.
        if (paint) {
            const PictureEntry& entry = *cell.entry;
            const int w = entry.width * kScale;
            const int h = entry.height * kScale;
            if (ColourSpaceHasAlpha(entry.space))
                Checkerboard(cr, x, y, w, h);
            Enlarged(cr, pictures.Get(entry.name), x, y, kScale);
            Label(cr, x, y + h + 13, entry.name, true);
            // Dropping the first two characters turns B_RGB32 into RGB32.
            Label(cr, x, y + h + 26,
                std::to_string(entry.width) + "x" + std::to_string(entry.height) + " "
                    + std::string(ColourSpaceName(entry.space)).substr(2),
                false);
        }
        x += cell.width + 16;
        rowHeight = std::max(rowHeight, cell.height);
    }
    return y + rowHeight - top;
}

struct Scene {
    const char* title;
    std::unique_ptr<Canvas> canvas;
    int scale;
};

// The first canvas on the left, the others stacked to its right.
std::unique_ptr<Canvas> SideBySide(std::vector<std::unique_ptr<Canvas>> parts)
{
    // Needs at least one part, as the first one sets the left column and the starting width.
    int width = parts[0]->Width() + 16;
    int column = 0;
    for (size_t i = 1; i < parts.size(); ++i) {
        // Counts a gap after the last part too, so the canvas may end 12 pixels below the stack.
        column += parts[i]->Height() + 12;
        width = std::max(width, parts[0]->Width() + 16 + parts[i]->Width());
    }
    auto canvas = std::make_unique<Canvas>(width, std::max(parts[0]->Height(), column));
    cairo_t* cr = canvas->Context();
    cairo_set_source_surface(cr, parts[0]->Surface(), 0, 0);
    cairo_paint(cr);
    int y = 0;
    for (size_t i = 1; i < parts.size(); ++i) {
        cairo_set_source_surface(cr, parts[i]->Surface(), parts[0]->Width() + 16, y);
        cairo_paint(cr);
        y += parts[i]->Height() + 12;
    }
    return canvas;
}

std::vector<Cell> MakeCells()
{
    std::vector<Cell> cells;
    for (const PictureEntry& entry : PictureCatalogue::Entries()) {
        // The minimum leaves room for the labels under narrow pictures: one 16 pixels wide takes
        // 64 enlarged, but its cell is 118 wide.
        cells.push_back(Cell{&entry, std::max(entry.width * kScale, 118),
            entry.height * kScale + kLabelHeight});
    }
    return cells;
}

}  // namespace

ContactSheet::ContactSheet(std::filesystem::path resources)
    : fResources(std::move(resources))
{
}

status_t ContactSheet::Write(const std::filesystem::path& file) const
{
    PictureSet pictures;
    if (status_t status = pictures.Load(fResources); status != B_OK)
        return status;
    SceneMockups mockups(pictures);
    std::vector<Scene> scenes;
    scenes.push_back({"Pattern window (2x)", mockups.PatternWindow(), 2});
    scenes.push_back({"Song window (2x)", mockups.SongWindow(), 2});
    scenes.push_back({"Instrument palette (2x)", mockups.DrumsetPalette(), 2});
    scenes.push_back({"Controls in their states (2x)", mockups.ControlStates(), 2});
    // These canvases are moved into SideBySide, so the windows are drawn a second time instead of
    // sharing those of the enlarged scenes.
    std::vector<std::unique_ptr<Canvas>> actualSize;
    actualSize.push_back(mockups.PatternWindow());
    actualSize.push_back(mockups.SongWindow());
    actualSize.push_back(mockups.Tiling());
    scenes.push_back({"Pattern window, Song window and tiled backgrounds (1x)",
        SideBySide(std::move(actualSize)), 1});

    const std::vector<Cell> cells = MakeCells();
    // Filled kind by kind, and by size within a kind; the painting below relies on this order for
    // its index.
    std::vector<std::unique_ptr<Canvas>> icons;
    for (const char* kind : {"tamborix-", "tamborix-song-"}) {
        for (int size : kIconSizes) {
            icons.push_back(PictureSet::ReadPng(
                fResources / "icons" / (kind + std::to_string(size) + ".png")));
            if (icons.back() == nullptr)
                return B_ENTRY_NOT_FOUND;
        }
    }

    // Measure, then paint.
    int height = kMargin;
    // Each term here mirrors a step of y in the painting below: 24 for the heading, the enlarged
    // scene, then a gap of 16.
    for (const Scene& scene : scenes)
        height += 24 + scene.canvas->Height() * scene.scale + 16;
    height += 24;
    // Merely supplies a context for the call, which draws nothing while paint is false.
    Canvas measure(1, 1);
    height += FlowCells(measure.Context(), pictures, cells, 0, false) + 30;
    // Heading, then two icon rows of 256 pixels with their gaps, then the lower margin.
    height += 30 + 2 * (256 + 16) + kMargin;

    Canvas sheet(kSheetWidth, height);
    cairo_t* cr = sheet.Context();
    draw::SetSource(cr, Rgb(250, 250, 248));
    cairo_paint(cr);

    int y = kMargin;
    for (const Scene& scene : scenes) {
        Heading(cr, kMargin, y + 16, scene.title);
        y += 24;
        Enlarged(cr, *scene.canvas, kMargin, y, scene.scale);
        y += scene.canvas->Height() * scene.scale + 16;
    }
    Heading(cr, kMargin, y + 16, "Every picture, 4x");
    y += 24;
    y += FlowCells(cr, pictures, cells, y, true) + 30;

    Heading(cr, kMargin, y + 16, "Icons (1x), on light and dark ground");
    y += 30;
    for (size_t kind = 0; kind < 2; ++kind) {
        int x = kMargin;
        for (size_t i = 0; i < kIconSizes.size(); ++i) {
            const Canvas& icon = *icons[kind * kIconSizes.size() + i];
            for (bool dark : {false, true}) {
                // Aligns the icons at their lower edges: one 32 pixels high starts 224 below the
                // top of the row.
                const int top = y + 256 - icon.Height();
                cairo_rectangle(cr, x - 4, top - 4, icon.Width() + 8, icon.Height() + 8);
                draw::SetSource(cr, dark ? Rgb(48, 52, 60) : Rgb(226, 230, 236));
                cairo_fill(cr);
                cairo_set_source_surface(cr, icon.Surface(), x, top);
                cairo_paint(cr);
                // Each ground reaches 4 pixels beyond its icon on both sides, so a step of 12
                // leaves 4 pixels between neighbouring grounds.
                x += icon.Width() + 12;
            }
        }
        y += 256 + 16;
    }
    return sheet.WritePng(file.string());
}
