#pragma once
// Draws every primitive of the view API once: lines, rectangles, round
// rectangles, ellipses, arcs, triangles, polygons, a region, bitmaps at a
// point and stretched, text in two fonts, patterns, alpha blending and an
// inverted rectangle.

#include <memory>

#include "Bitmap.h"
#include "View.h"

class PrimitivesView : public BView {
public:
    explicit PrimitivesView(BRect frame);
    void Draw(BRect updateRect) override;

private:
    void DrawShapes();
    void DrawBitmaps();
    void DrawText();
    void DrawBlending();

    std::unique_ptr<BBitmap> fChecker;
};
