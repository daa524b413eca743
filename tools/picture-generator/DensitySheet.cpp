/*
 * Looks up a fixed choice of pictures in the catalogue, sizes the sheet from their logical sizes,
 * then reads each picture's file at each density and paints the copies side by side. An unknown
 * name ends the work before the sheet is created, an unreadable file before it is written, so
 * neither leaves a partly filled sheet behind.
 */
#include "DensitySheet.h"

#include "Drawing.h"
#include "Palette.h"
#include "PictureCatalogue.h"
#include "PictureSet.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 24;
constexpr int kHeading = 28;
// Must stay divisible by the densities in kScales, so that a device pixel covers a whole number of
// sheet pixels.
constexpr int kShown = 6;   // screen pixels per logical pixel on the sheet
constexpr std::array<int, 3> kScales{1, 2, 3};

const char* const kNames[] = {"knob", "cursor_pfeil", "note_on", "rubber", "note_off",
    "sidegrip1", "play0", "trash1", "7_active", "12_normal", "3mousebuttons2", "display", "about:logo"};

// Answers a pointer into the catalogue's own entries, or null for a name it does not hold.
const PictureEntry* EntryOf(const std::string& name)
{
    for (const PictureEntry& entry : PictureCatalogue::Entries()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

std::filesystem::path FileAt(const std::filesystem::path& resources, const std::string& name,
    int scale)
{
    // Density 1 lies directly in the resources folder, the others in subfolders such as 2x.
    const std::filesystem::path folder
        = scale == 1 ? resources : resources / (std::to_string(scale) + "x");
    return folder / PictureCatalogue::FileName(name);
}

void Text(cairo_t* cr, double x, double y, const std::string& text, double size)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    draw::SetSource(cr, palette::kInk);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

void Enlarged(cairo_t* cr, const Canvas& picture, double x, double y, double factor)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, factor, factor);
    cairo_set_source_surface(cr, picture.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

DensitySheet::DensitySheet(std::filesystem::path resources)
    : fResources(std::move(resources))
{
}

status_t DensitySheet::Write(const std::filesystem::path& file) const
{
    std::vector<const PictureEntry*> entries;
    int widest = 0;
    int height = kMargin + kHeading;
    for (const char* name : kNames) {
        const PictureEntry* entry = EntryOf(name);
        if (entry == nullptr)
            return B_NAME_NOT_FOUND;
        entries.push_back(entry);
        // One column width serves all rows, taken from the widest picture, so the columns line up
        // under their headings.
        widest = std::max(widest, entry->width * kShown);
        // Has to equal what the painting loop adds to y per row. A picture 18 pixels high takes
        // 108 + 28 + 24 = 160 here, and 20 + 108 + 32 = 160 there.
        height += entry->height * kShown + kHeading + kGap;
    }
    const int width = 2 * kMargin + int(kScales.size()) * (widest + kGap);
    Canvas sheet(width, height);
    cairo_t* cr = sheet.Context();
    draw::SetSource(cr, palette::kBackgroundBlue);
    cairo_paint(cr);
    draw::SetSource(cr, palette::kSteelLight);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);

    for (size_t column = 0; column < kScales.size(); ++column) {
        Text(cr, kMargin + column * (widest + kGap), kMargin + 14,
            std::to_string(kScales[column]) + "x", 16);
    }
    int y = kMargin + kHeading;
    for (const PictureEntry* entry : entries) {
        Text(cr, kMargin, y + 12, entry->name, 12);
        y += kHeading - 8;
        for (size_t column = 0; column < kScales.size(); ++column) {
            const int scale = kScales[column];
            std::unique_ptr<Canvas> picture
                = PictureSet::ReadPng(FileAt(fResources, entry->name, scale));
            if (picture == nullptr)
                return B_ENTRY_NOT_FOUND;
            const double x = kMargin + column * (widest + kGap);
            draw::SetSource(cr, Rgb(200, 200, 200));
            // The grey ground takes its size from the catalogue entry, not from the file, and
            // shows through transparent parts of the picture.
            cairo_rectangle(cr, x, y, entry->width * kShown, entry->height * kShown);
            cairo_fill(cr);
            // The factor shrinks as density grows: 6, 3 and 2 for 1x, 2x and 3x, which brings the
            // copies to the same size.
            Enlarged(cr, *picture, x, y, double(kShown) / scale);
        }
        y += entry->height * kShown + kGap + 8;
    }
    return sheet.WritePng(file);
}
