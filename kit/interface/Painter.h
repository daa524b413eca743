#pragma once
// The Painter draws into a plain buffer of 32-bit pixels (byte order B, G, R,
// A; not premultiplied) and does its own compositing.
//
// Pixel rules: coordinates are floating point with pixel centres on whole
// numbers; pixel x spans [x - 0.5, x + 0.5). Rectangles are inclusive: each
// edge is rounded to the nearest whole pixel (halves upwards), so
// FillRect(BRect(0, 0, 97, 17)) fills 98 x 18 pixels. Shapes are not
// anti-aliased; text is.
//   - Lines with pen size <= 1 set every pixel from one (rounded) end point to
//     the other, both included: (0, 5)-(10, 5) sets 11 pixels.
//   - Strokes with pen size 1 of rectangles, round rectangles, ellipses and
//     arcs set the outermost pixels of the matching fill, so a stroke always
//     lies on the border of its fill: StrokeRect(BRect(0, 0, 9, 9)) sets the
//     36 border pixels.
//   - Wider pens are centred on the path through the outermost pixel centres
//     (for ellipses, the ellipse through them). Rectangles, round
//     rectangles, ellipses and arcs stay symmetric: a pixel centre exactly on
//     the outer edge of the stroke is outside, one on the inner edge is
//     inside, so an even pen size puts its extra pixel inwards. For lines
//     and polygons a pixel centre exactly on an edge belongs to the side left
//     of or above it, so even pen sizes reach one pixel further right and
//     down. Butt caps end half a pixel beyond the end points, so a wide line
//     covers its end pixels as a thin one does.
//   - Filled polygons and triangles include the pixels of their outline.
//   - Arcs: degrees, counter-clockwise from 3 o'clock on the screen; a pixel
//     belongs to an arc when the angle of its centre, seen from the centre of
//     the ellipse scaled to a circle, lies within the arc.
//
// Scale: on a target of scale s every coordinate, size, the origin and the
// clipping stay logical, and the painter draws the device pixels. The rules
// above hold with each logical pixel read as an s x s block of device
// pixels, drawn at device resolution rather than enlarged:
//   - Rectangles fill exact blocks; strokes of pen size 1 are the border of
//     the fill, s device pixels thick (round shapes are computed on the
//     device rectangle, so their curves are smooth).
//   - Thin lines are s device pixels thick and cover the blocks of their end
//     points; horizontal and vertical ones are the blocks of the logical
//     line, others step at device resolution between them.
//   - Wider pens, polygons and triangles are the logical geometry scaled by
//     s, under the same pixel-centre rules in device pixels.
//   - Patterns repeat over the logical grid, each bit an s x s block.
//   - Text is drawn at s times the font size, spaced as at that size and
//     fitted to the logical advance, which DrawString returns: layout does
//     not depend on the scale.
//
// Drawing modes (shapes take the high colour where the pattern has a bit,
// the low colour elsewhere; patterns repeat over the target's pixel grid):
//   B_OP_COPY writes the source colour with its alpha; B_OP_OVER as copy, but
//   skips low-colour pattern bits and transparent bitmap pixels (alpha 0, or
//   B_TRANSPARENT_COLOR in B_RGB32 bitmaps); B_OP_ERASE writes the low colour
//   where copy would write the high one; B_OP_INVERT inverts the
//   destination's colour; B_OP_ADD, B_OP_SUBTRACT (destination - source),
//   B_OP_BLEND (mean), B_OP_MIN and B_OP_MAX work per colour channel and keep
//   the destination's alpha; B_OP_SELECT swaps the high and low colours in
//   the destination; B_OP_ALPHA blends with the source's alpha
//   (B_PIXEL_ALPHA) or the high colour's (B_CONSTANT_ALPHA), either keeping
//   the destination's alpha (B_ALPHA_OVERLAY) or composing "over"
//   (B_ALPHA_COMPOSITE: alpha = a + dstA * (1 - a)). In a B_RGB32 target the
//   destination counts as opaque. Every mode but copy skips transparent
//   bitmap pixels.
//
// Text: B_OP_COPY mixes the high colour with the low colour by the glyph
// coverage (as on the original platform, text drawn in copy mode on a
// background that is not the low colour shows low-colour fringes); B_OP_OVER
// blends the high colour over the destination by the coverage; B_OP_ALPHA
// multiplies the coverage with the alpha the blending mode selects. Other
// modes treat a pixel at least half covered as a shape pixel. Glyphs
// standing on the baseline y have their lowest ink in row y - 1; a string
// starting at x has its first ink in column x or to the right of it.

#include <memory>

#include "Font.h"
#include "GraphicsDefs.h"
#include "InterfaceDefs.h"
#include "Rect.h"
#include "Region.h"

class CoverageMask;
class PixelCompositor;

// The pixels a painter draws into. width and height count device pixels;
// at a scale above 1 each logical pixel the painter is given covers a square
// of scale x scale device pixels, so the logical size is width / scale by
// height / scale.
struct PixelTarget {
    uint8* bits = nullptr;
    int32 width = 0;
    int32 height = 0;
    int32 bytesPerRow = 0;
    color_space space = B_RGBA32;   // B_RGB32 or B_RGBA32
    int32 scale = 1;                // 1, 2 or 3
};

class Painter {
public:
    explicit Painter(PixelTarget target);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    const PixelTarget& Target() const { return fTarget; }

    // View coordinates map to target pixels by p + origin.
    void SetOrigin(BPoint originInTarget) { fOrigin = originInTarget; }
    BPoint Origin() const { return fOrigin; }
    // In logical target pixels; null draws everywhere in the target. The
    // region is copied.
    void SetClipping(const BRegion* clipInTarget);

    void SetHighColor(rgb_color color) { fHigh = color; }
    rgb_color HighColor() const { return fHigh; }
    void SetLowColor(rgb_color color) { fLow = color; }
    rgb_color LowColor() const { return fLow; }
    void SetDrawingMode(drawing_mode mode) { fMode = mode; }
    drawing_mode DrawingMode() const { return fMode; }
    void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
    void SetPenSize(float size) { fPenSize = size; }
    float PenSize() const { return fPenSize; }
    void SetLineMode(cap_mode cap, join_mode join, float miterLimit = B_DEFAULT_MITER_LIMIT);
    void SetFont(const BFont& font);
    const BFont& Font() const { return fFont; }

    void StrokeLine(BPoint a, BPoint b, const pattern& p = B_SOLID_HIGH);
    void StrokeRect(BRect rect, const pattern& p = B_SOLID_HIGH);
    void FillRect(BRect rect, const pattern& p = B_SOLID_HIGH);
    void StrokeRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p = B_SOLID_HIGH);
    void FillRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p = B_SOLID_HIGH);
    void StrokeEllipse(BRect rect, const pattern& p = B_SOLID_HIGH);
    void FillEllipse(BRect rect, const pattern& p = B_SOLID_HIGH);
    void StrokeArc(BRect rect, float startAngle, float arcAngle, const pattern& p = B_SOLID_HIGH);
    void FillArc(BRect rect, float startAngle, float arcAngle, const pattern& p = B_SOLID_HIGH);
    void StrokeTriangle(BPoint a, BPoint b, BPoint c, const pattern& p = B_SOLID_HIGH);
    void FillTriangle(BPoint a, BPoint b, BPoint c, const pattern& p = B_SOLID_HIGH);
    void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
        const pattern& p = B_SOLID_HIGH);
    void FillPolygon(const BPoint* points, int32 count, const pattern& p = B_SOLID_HIGH);
    void FillRegion(const BRegion& region, const pattern& p = B_SOLID_HIGH);   // view coordinates

    // Draws the part src of a bitmap (in the bitmap's coordinates, whose
    // left-top pixel is bitmapBounds.LeftTop()) into dst, scaled by nearest
    // neighbour when the sizes differ. Parts of src outside the bitmap draw
    // nothing. Supported spaces: every one PixelFormats converts.
    // bits hold `density` pixels a side for each logical pixel of
    // bitmapBounds (src stays logical); a picture whose density is the
    // target's scale is copied pixel for pixel.
    void DrawBitmap(const uint8* bits, int32 bytesPerRow, color_space space, BRect bitmapBounds,
        BRect src, BRect dst, int32 density = 1);
    void DrawBitmap(const uint8* bits, int32 bytesPerRow, color_space space, BRect bitmapBounds,
        BPoint where, int32 density = 1);

    // Draws up to length bytes of UTF-8 text (a negative length: up to the
    // terminating NUL) and returns the pen position after it, in view
    // coordinates.
    BPoint DrawString(const char* utf8, int32 length, BPoint baseline,
        const escapement_delta* delta = nullptr);

    void InvertRect(BRect rect);
    // Copies pixels within the target; the areas may overlap. When the
    // sizes differ the copy is scaled by nearest neighbour. Only dst is
    // clipped; source pixels outside the target are not copied.
    void CopyBits(BRect src, BRect dst);

private:
    BPoint ToTarget(BPoint p) const { return p + fOrigin; }
    // The clipping in logical target pixels.
    const BRegion& LogicalClip() const { return fScale == 1 ? fClip : fLogicalClip; }
    BRect ToTarget(BRect r) const { return r.OffsetByCopy(fOrigin); }
    PixelCompositor Compositor() const;
    void FillBox(int32 left, int32 top, int32 right, int32 bottom, const pattern& p);
    void CompositeShape(const CoverageMask& mask, const pattern& p);
    void CompositeText(const CoverageMask& mask);
    void StrokeWide(const BPoint* points, int32 count, bool closed, const pattern& p);
    void RoundShape(BRect rect, float xRadius, float yRadius, bool fill, const float* arc,
        const pattern& p);

    PixelTarget fTarget;
    BPoint fOrigin;
    rgb_color fHigh = {0, 0, 0, 255};
    rgb_color fLow = {255, 255, 255, 255};
    drawing_mode fMode = B_OP_COPY;
    source_alpha fSrcAlpha = B_PIXEL_ALPHA;
    alpha_function fAlphaFunc = B_ALPHA_OVERLAY;
    float fPenSize = 1.0f;
    cap_mode fCap = B_BUTT_CAP;
    join_mode fJoin = B_MITER_JOIN;
    float fMiterLimit = B_DEFAULT_MITER_LIMIT;
    BFont fFont;
    int32 fScale = 1;
    BRegion fClip;          // device pixels, always within the target
    BRegion fLogicalClip;   // above scale 1: what fClip was made from
};
