#pragma once
// An image in memory. Rows are laid out top to bottom, each padded to a
// multiple of 4 bytes; B_RGB32 and B_RGBA32 pixels are bytes B, G, R, A,
// not premultiplied. A new bitmap is all zero bytes (transparent black in
// B_RGBA32), or white with B_BITMAP_CLEAR_TO_WHITE.
//
// A bitmap made with B_BITMAP_ACCEPTS_VIEWS holds views; they draw into its
// pixels at once, in the calling thread, while the caller holds the
// bitmap's lock (B_RGB32 and B_RGBA32 only; in other spaces such views draw
// nothing). Their Window() is null. Deleting the bitmap deletes its views.
// Made while the screen's scale is above 1, such a bitmap is an off-screen
// picture for that screen: its views draw into the density of that scale,
// at the device's resolution, and its own (1x) pixels keep what was set
// into them directly.
//
// Archive: "_frame" (rect), "_cspace" (int32), "_bmflags" (int32),
// "_rowbytes" (int32) and "_data" (raw bytes, _rowbytes a row).
//
// Densities: a picture may carry, besides its own pixels, the same picture
// drawn for screens of 2 or 3 device pixels to a logical pixel, exactly that
// many times its size and in its colour space. Bounds(), Bits() and the
// archive are always those of the picture itself (density 1); a painter at
// a higher scale asks for the matching density. Densities are added before
// the bitmap is shared and not changed after.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "GraphicsDefs.h"
#include "Message.h"
#include "Rect.h"
#include "SupportDefs.h"

class BView;
class Canvas;

enum : uint32 {
    B_BITMAP_CLEAR_TO_WHITE = 0x00000001,
    B_BITMAP_ACCEPTS_VIEWS = 0x00000002,
    B_BITMAP_IS_AREA = 0x00000004,
    B_BITMAP_IS_LOCKED = 0x00000008,
    B_BITMAP_IS_CONTIGUOUS = 0x00000010,
    B_BITMAP_IS_OFFSCREEN = 0x00000020,
    B_BITMAP_WILL_OVERLAY = 0x00000040,
    B_BITMAP_RESERVE_OVERLAY_CHANNEL = 0x00000080,
    B_BITMAP_NO_SERVER_LINK = 0x00000100,
};

inline constexpr int32 B_ANY_BYTES_PER_ROW = -1;

class BBitmap {
public:
    BBitmap(BRect bounds, uint32 flags, color_space space,
        int32 bytesPerRow = B_ANY_BYTES_PER_ROW);
    BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
        bool needsContiguous = false);
    // A copy of the pixels (not of the views).
    BBitmap(const BBitmap* source, bool acceptsViews = false, bool needsContiguous = false);
    BBitmap(const BBitmap& source);
    // From an archive; InitCheck() tells whether it held a valid bitmap.
    explicit BBitmap(const BMessage* archive);
    virtual ~BBitmap();
    BBitmap& operator=(const BBitmap&) = delete;

    static BBitmap* Instantiate(const BMessage* archive);
    status_t Archive(BMessage* archive, bool deep = true) const;

    // B_BAD_VALUE for an invalid size, an unknown colour space or a bad
    // archive; B_NO_MEMORY when the pixels do not fit in memory.
    status_t InitCheck() const { return fStatus; }
    bool IsValid() const { return fStatus == B_OK; }

    BRect Bounds() const { return fBounds; }
    void* Bits() const;
    int32 BitsLength() const { return static_cast<int32>(fBits.size()); }
    int32 BytesPerRow() const { return fBytesPerRow; }
    color_space ColorSpace() const { return fSpace; }
    uint32 Flags() const { return fFlags; }

    // Copies `length` bytes of pixels in `space` into the bitmap from byte
    // `offset` on, converting when the spaces differ (whole rows assumed).
    void SetBits(const void* data, int32 length, int32 offset, color_space space);
    status_t ImportBits(const void* data, int32 length, int32 bytesPerRow, int32 offset,
        color_space space);
    // The other bitmap's pixels, converted; its size must be ours.
    status_t ImportBits(const BBitmap* bitmap);

    // The highest density a bitmap may carry.
    static constexpr int32 kMaxDensity = 3;

    // Adds the picture at `scale` (2..kMaxDensity). B_BAD_VALUE when the
    // scale is out of range, when `pixels` is invalid, not exactly `scale`
    // times our size or in another colour space; B_NOT_ALLOWED on a bitmap
    // that accepts views or is invalid itself. A density added again
    // replaces the earlier one.
    status_t AddDensity(int32 scale, std::unique_ptr<BBitmap> pixels);
    // The picture at exactly that scale: this bitmap for 1, null when it
    // does not carry that density.
    const BBitmap* Density(int32 scale) const;
    // The picture to draw at `scale`: the highest density it carries that is
    // not above the scale, this bitmap when there is none.
    const BBitmap* BestDensity(int32 scale) const;
    bool HasDensity(int32 scale) const { return Density(scale) != nullptr; }

    // Views.
    void AddChild(BView* view);
    bool RemoveChild(BView* view);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const;
    BView* FindView(BPoint point) const;

    // The bitmap's own lock, recursive.
    bool Lock();
    void Unlock();
    bool IsLocked() const;

private:
    void Allocate(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow);
    void InitCanvas();
    // The scale off-screen pictures are drawn at: the screen's.
    static int32 DrawingScale();

    status_t fStatus = B_NO_INIT;
    BRect fBounds;
    color_space fSpace = B_NO_COLOR_SPACE;
    uint32 fFlags = 0;
    int32 fBytesPerRow = 0;
    std::vector<uint8> fBits;
    std::unique_ptr<Canvas> fCanvas;   // with B_BITMAP_ACCEPTS_VIEWS
    // Index scale - 2: the pictures at 2 and 3 device pixels a logical one.
    std::unique_ptr<BBitmap> fDensities[kMaxDensity - 1];
    mutable std::recursive_mutex fLock;
    std::atomic<thread_id> fLockOwner{-1};
    std::atomic<int32> fLockCount{0};   // changed only by the owner
};
