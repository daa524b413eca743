#pragma once
// What views draw into: the pixels of a window's back buffer or of a bitmap,
// the Painter that draws them, and the root of the view tree. A window's
// canvas also collects what needs redrawing (invalid) and what was drawn
// since the last flush (drawn).

#include <memory>

#include "Painter.h"
#include "Region.h"

class BBitmap;
class BView;
class BWindow;

class Canvas {
public:
    Canvas(BWindow* window, BRect bounds);
    Canvas(BBitmap* bitmap, BRect bounds);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BWindow* Window() const { return fWindow; }
    BBitmap* Bitmap() const { return fBitmap; }
    BView* Root() const { return fRoot.get(); }

    // The pixels; a target without bits (a colour space the Painter cannot
    // draw into) turns drawing off.
    void SetTarget(PixelTarget target);
    const PixelTarget& Target() const { return fTarget; }
    Painter* GetPainter() { return fPainter.get(); }

    // Redrawing (windows only).
    void Invalidate(const BRegion& region);
    bool NeedsUpdate() const { return !fInvalid.IsEmpty(); }
    void Update();
    bool InUpdate() const { return fInUpdate; }

    // What was drawn since the last flush.
    void AddDrawn(const BRegion& region);
    BRegion TakeDrawn();

    // Counts changes of the tree's geometry, so views can keep their
    // visible areas until something moves.
    uint64 Generation() const { return fGeneration; }
    void GeometryChanged() { fGeneration++; }

    // The view whose state the painter holds now, so unchanged state is not
    // set again.
    const BView* painterView = nullptr;
    uint64 painterSerial = 0;

private:
    void MakeRoot(BRect bounds, rgb_color viewColor);

    BWindow* fWindow = nullptr;
    BBitmap* fBitmap = nullptr;
    std::unique_ptr<BView> fRoot;
    PixelTarget fTarget;
    std::unique_ptr<Painter> fPainter;
    BRegion fInvalid;
    BRegion fDrawn;
    bool fInUpdate = false;
    uint64 fGeneration = 1;
};
