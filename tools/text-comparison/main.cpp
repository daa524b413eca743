// Draws the small labels of the program (instrument buttons, the display
// buttons' "Speed" and "Volume", the drop field) with each candidate text
// rendering, enlarged, one row per candidate, so the renderings can be judged
// by eye. The glyph masks are drawn as the Painter draws them and mixed with
// the same high and low colours and drawing mode the controls use.
//
// Usage: text-comparison [output.png [samples]]
// samples: the indices of the columns to draw, as digits ("035"); all by
// default.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "CairoPtr.h"
#include "Font.h"
#include "FontFace.h"
#include "PixelCompositor.h"
#include "PngCodec.h"
#include "TextRendering.h"

namespace {

// Each pixel of a sample becomes a block of 5 by 5 in the sheet.
constexpr int kScale = 5;

struct Candidate {
    std::string name;
    TextRendering rendering;
};

// Sizes and positions are in pixels before enlargement. A sample may be at most 20 high, since
// main gives each row of the sheet that much room.
struct Sample {
    const char* text;
    float size;
    rgb_color high, low;
    const char* background;   // resource picture under the text, or null
    rgb_color fill;           // behind the picture
    int width, height;
    double x, y;              // baseline start
};

// Four bytes a pixel, blue first, with no padding between rows. Caption and the final save rely on
// this when they pass width * 4 as the row length.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8> bgra;
    uint8* At(int x, int y) { return bgra.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

Image Filled(int width, int height, rgb_color c)
{
    Image image{width, height, std::vector<uint8>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8* d = image.At(x, y);
            d[0] = c.blue, d[1] = c.green, d[2] = c.red, d[3] = 255;
        }
    return image;
}

// A picture that can't be read is reported and left out; the sample then shows its text on the
// plain fill. Parts that reach beyond the image are cut off.
void DrawPicture(Image& image, const char* name, int left, int top)
{
    RgbaImage picture;
    std::string path = std::string(TBX_SOURCE_DIR) + "/resources/" + name + ".png";
    if (PngCodec::Load(path, &picture) != B_OK) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return;
    }
    PixelCompositor over({255, 255, 255, 255}, {0, 0, 0, 255}, B_OP_ALPHA, B_PIXEL_ALPHA,
        B_ALPHA_OVERLAY, true);
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            int tx = left + x, ty = top + y;
            if (tx < 0 || ty < 0 || tx >= image.width || ty >= image.height)
                continue;
            const uint8* s = picture.pixels.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
            over.Bitmap(image.At(tx, ty), {s[2], s[1], s[0], s[3]}, s[3] == 0);
        }
}

// The candidate's own face, so that the autohinter can be asked for.
CairoFontFacePtr FaceFor(const std::string& file, bool autohint)
{
    // Naming the file and the face index selects exactly this font, with no matching by family, so
    // candidates differ in rendering alone.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    FcPatternAddBool(pattern, FC_AUTOHINT, autohint ? FcTrue : FcFalse);
    CairoFontFacePtr face(cairo_ft_font_face_create_for_pattern(pattern));
    FcPatternDestroy(pattern);
    return face;
}

// Counts the inked pixels of one candidate over all its samples, before enlargement.
struct Coverage {
    long full = 0, partial = 0;
};

// Draws the background, renders the glyphs into a separate coverage mask, then mixes the text
// colours in through that mask. The counts are added to tally, which the caller starts at zero for
// each candidate.
Image DrawSample(const Sample& s, const Candidate& c, const std::string& file, Coverage* tally)
{
    Image image = Filled(s.width, s.height, s.fill);
    if (s.background != nullptr)
        DrawPicture(image, s.background, std::string(s.background) == "button_instr" ? 1 : 0,
            std::string(s.background) == "button_instr" ? 1 : 0);

    CairoFontFacePtr face = FaceFor(file, c.rendering.autohint);
    cairo_matrix_t matrix, identity;
    // The font is set up at its real pixel size with no further scaling, so hinting acts as it
    // would on screen. Enlargement comes later, in Blit, and only copies finished pixels.
    cairo_matrix_init_scale(&matrix, s.size, s.size);
    cairo_matrix_init_identity(&identity);
    CairoFontOptionsPtr options = c.rendering.Options();
    CairoScaledFontPtr font(cairo_scaled_font_create(face.get(), &matrix, &identity, options.get()));

    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_text_to_glyphs(font.get(), 0, 0, s.text, -1, &glyphs, &count, nullptr, nullptr,
        nullptr);
    // Cairo allocated this array; owned frees it on return, while glyphs stays usable until then.
    CairoGlyphsPtr owned(glyphs);
    for (int i = 0; i < count; i++) {
        glyphs[i].x += s.x;
        glyphs[i].y += s.y;
        // Rounds after the start is added, so the final position is whole: a glyph at 6.4 with
        // start 5 moves from 11.4 to 11. The baseline is not rounded.
        if (c.rendering.wholePixelGlyphs)
            glyphs[i].x = std::round(glyphs[i].x);
    }

    // One byte of coverage a pixel, zero at first. The context's default opaque source makes the
    // glyphs' coverage the stored value.
    CairoSurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, s.width, s.height));
    {
        CairoContextPtr cr(cairo_create(mask.get()));
        cairo_set_scaled_font(cr.get(), font.get());
        cairo_show_glyphs(cr.get(), glyphs, count);
    }
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(mask.get());
    const uint8* data = cairo_image_surface_get_data(mask.get());
    // Cairo may pad the rows, so they must be stepped by stride and not by width: a mask 26 wide
    // takes 28 bytes a row.
    int stride = cairo_image_surface_get_stride(mask.get());
    PixelCompositor text(s.high, s.low, B_OP_COPY, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, true);
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) {
            uint8 coverage = data[y * stride + x];
            // Pixels without ink keep the background and stay out of the count.
            if (coverage == 0)
                continue;
            text.Text(image.At(x, y), coverage);
            // Nearly full coverage counts as full: 250 to 255 is full, 1 to 249 partial.
            if (coverage >= 250)
                tally->full++;
            else
                tally->partial++;
        }
    return image;
}

// Enlarges by repeating pixels, without smoothing, so the renderings stay exact: columns 0 to 4
// all read tile column 0, columns 5 to 9 column 1. Only the right and bottom edges are checked, so
// left and top must not be negative.
void Blit(Image& sheet, const Image& tile, int left, int top)
{
    for (int y = 0; y < tile.height * kScale; y++)
        for (int x = 0; x < tile.width * kScale; x++) {
            int tx = left + x, ty = top + y;
            if (tx < sheet.width && ty < sheet.height)
                std::memcpy(sheet.At(tx, ty), const_cast<Image&>(tile).At(x / kScale, y / kScale), 4);
        }
}

// The row's name, in the sheet's margin.
void Caption(Image& sheet, const std::string& text, int left, int top)
{
    // Cairo draws straight into the sheet's own memory, so bgra must not be resized while the
    // surface lives. This format leaves the fourth byte undefined, which is why main sets alpha
    // again before saving.
    CairoSurfacePtr surface(cairo_image_surface_create_for_data(sheet.bgra.data(), CAIRO_FORMAT_RGB24,
        sheet.width, sheet.height, sheet.width * 4));
    CairoContextPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), 15);
    double y = top + 18;
    size_t start = 0;
    // The comparison includes the end of the text, so an empty last line is still handled; the
    // break below ends the loop once no line break is left.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        cairo_move_to(cr.get(), left, y);
        cairo_show_text(cr.get(), line.c_str());
        y += 19;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    cairo_surface_flush(surface.get());
}

TextRendering Make(cairo_hint_style_t hint, cairo_hint_metrics_t metrics, cairo_antialias_t antialias,
    bool autohint, bool whole)
{
    TextRendering r;
    r.hintStyle = hint;
    r.hintMetrics = metrics;
    r.antialias = antialias;
    r.autohint = autohint;
    r.wholePixelGlyphs = whole;
    return r;
}

}   // namespace

// Builds the sheet from the top down, one row for each candidate and one column for each sample,
// then saves it. Returns 1 if the file can't be written.
int main(int argc, char** argv)
{
    std::string out = argc > 1 ? argv[1]
        : std::string(TBX_SOURCE_DIR) + "/documentation/text-rendering-comparison.png";

    // The kit resolves the family to a font file once, and every candidate draws from that file.
    BFont font;
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    const std::string file = font.ResolvedFace()->File();

    const rgb_color buttonFill = {60, 90, 140, 255};
    const rgb_color white = {255, 255, 255, 255};
    const rgb_color nearBlack = {20, 20, 30, 255};
    std::vector<Sample> samples = {
        {"Electric Snare", 9.5f, white, nearBlack, "button_instr", buttonFill, 100, 20, 5, 11},
        {"Mute Triangle", 9.5f, white, nearBlack, "button_instr", buttonFill, 100, 20, 5, 11},
        {"Closed Hi Hat", 9.5f, white, nearBlack, "button_instr", buttonFill, 100, 20, 5, 11},
        {"Drop instrument here!", 8, {210, 220, 230, 255}, {66, 99, 132, 255}, "dropfield",
            {66, 99, 132, 255}, 98, 18, 6, 12},
        {"Speed", 7, {80, 80, 80, 255}, {247, 247, 247, 255}, nullptr, {247, 247, 247, 255}, 26, 8, 0, 6},
        {"Volume", 7, {80, 80, 80, 255}, {247, 247, 247, 255}, nullptr, {247, 247, 247, 255}, 26, 8, 0, 6},
        {"Open Song", 10, {0, 0, 0, 255}, {216, 216, 216, 255}, nullptr, {216, 216, 216, 255}, 60, 14, 2, 10},
    };
    // The digits also set the order, and a repeated one repeats its column: "50" puts "Volume"
    // before "Electric Snare". Characters that are no valid index are skipped.
    if (argc > 2) {
        std::vector<Sample> chosen;
        for (const char* c = argv[2]; *c != '\0'; c++)
            if (*c >= '0' && *c - '0' < static_cast<int>(samples.size()))
                chosen.push_back(samples[*c - '0']);
        samples = chosen;
    }

    // The kit's rendering for size 9.5 serves only to mark the equal candidate below; the samples
    // of other sizes don't affect the mark.
    const TextRendering chosen = TextRendering::ForSize(9.5f);
    std::vector<Candidate> candidates = {
        {"slight, metrics on\n(the kit's before)", Make(CAIRO_HINT_STYLE_SLIGHT, CAIRO_HINT_METRICS_ON,
            CAIRO_ANTIALIAS_GRAY, false, false)},
        {"slight, metrics off\nfractional x", Make(CAIRO_HINT_STYLE_SLIGHT, CAIRO_HINT_METRICS_OFF,
            CAIRO_ANTIALIAS_GRAY, false, false)},
        {"slight, metrics off\nwhole-pixel x", Make(CAIRO_HINT_STYLE_SLIGHT, CAIRO_HINT_METRICS_OFF,
            CAIRO_ANTIALIAS_GRAY, false, true)},
        {"no hinting\nmetrics on", Make(CAIRO_HINT_STYLE_NONE, CAIRO_HINT_METRICS_ON,
            CAIRO_ANTIALIAS_GRAY, false, false)},
        {"full, font's hinter\nmetrics on", Make(CAIRO_HINT_STYLE_FULL, CAIRO_HINT_METRICS_ON,
            CAIRO_ANTIALIAS_GRAY, false, false)},
        {"light autohinter\nmetrics on", Make(CAIRO_HINT_STYLE_SLIGHT, CAIRO_HINT_METRICS_ON,
            CAIRO_ANTIALIAS_GRAY, true, false)},
        {"full autohinter\nmetrics on, whole x", Make(CAIRO_HINT_STYLE_FULL, CAIRO_HINT_METRICS_ON,
            CAIRO_ANTIALIAS_GRAY, true, true)},
        {"full autohinter\nmetrics off, whole x", Make(CAIRO_HINT_STYLE_FULL, CAIRO_HINT_METRICS_OFF,
            CAIRO_ANTIALIAS_GRAY, true, true)},
        {"full autohinter\nno antialias", Make(CAIRO_HINT_STYLE_FULL, CAIRO_HINT_METRICS_ON,
            CAIRO_ANTIALIAS_NONE, true, false)},
        {"full, font's hinter\nno antialias", Make(CAIRO_HINT_STYLE_FULL, CAIRO_HINT_METRICS_ON,
            CAIRO_ANTIALIAS_NONE, false, false)},
    };
    for (Candidate& c : candidates)
        if (c.rendering == chosen)
            c.name += "\n= kit default";

    const int captionWidth = 200, gap = 8;
    int width = captionWidth;
    // With all seven samples this gives 200 + 510 * 5 + 7 * 8 = 2806 pixels.
    for (const Sample& s : samples)
        width += s.width * kScale + gap;
    // 108 pixels, enough for the tallest samples and for a caption of four lines, whose last
    // baseline lies 75 below the top.
    const int rowHeight = 20 * kScale + gap;
    Image sheet = Filled(width, rowHeight * static_cast<int>(candidates.size()) + gap,
        {255, 255, 255, 255});

    int top = gap;
    for (const Candidate& c : candidates) {
        Coverage tally;
        int left = captionWidth;
        for (const Sample& s : samples) {
            Blit(sheet, DrawSample(s, c, file, &tally), left, top);
            left += s.width * kScale + gap;
        }
        char share[64];
        // The lower bound of 1 avoids dividing by zero when nothing was inked. With 300 full and
        // 100 partial pixels the caption says 75%. The leading line break puts the share on a line
        // of its own.
        std::snprintf(share, sizeof share, "\n%.0f%% ink at full", 100.0 * tally.full
            / std::max(1L, tally.full + tally.partial));
        Caption(sheet, c.name + share, 6, top);
        std::printf("%-40s full %ld partial %ld\n", c.name.c_str(), tally.full, tally.partial);
        top += rowHeight;
    }
    // Makes the whole sheet opaque, whatever the caption drawing left in the alpha bytes; it must
    // therefore follow the last Caption call.
    for (size_t i = 3; i < sheet.bgra.size(); i += 4)
        sheet.bgra[i] = 255;
    if (PngCodec::Save(out, sheet.bgra.data(), sheet.width, sheet.height, sheet.width * 4) != B_OK) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s (%s)\n", out.c_str(), file.c_str());
    return 0;
}
