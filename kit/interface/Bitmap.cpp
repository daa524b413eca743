/*
 * Keeps a picture's pixels in one byte vector and checks its geometry before allocating.
 * Constructors whose input is accepted go through Allocate, which settles bounds, row length and
 * status and, for a bitmap that takes views, ends in InitCanvas, which points a Canvas at the
 * pixels or at a denser copy. Imports convert whole rows into the same vector, and the view calls
 * are passed on to the canvas's root view. The import, density and view methods do not take the
 * bitmap's lock themselves.
 */
#include "Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Canvas.h"
#include "DisplayServer.h"
#include "OS.h"
#include "PixelFormats.h"
#include "TypeConstants.h"
#include "View.h"

namespace {

// Large enough for any picture a desktop program draws, small enough that
// width * height * 4 cannot overflow.
constexpr int32 kMaxSide = 16384;

// Both edges are rounded to whole pixels first, then counted inclusively: 0 to 31 gives 32, and
// 0.4 to 9.6 becomes 0 to 10, which is 11.
int32 PixelsAcross(float from, float to)
{
    return static_cast<int32>(std::floor(to + 0.5f)) - static_cast<int32>(std::floor(from + 0.5f))
        + 1;
}

}   // namespace

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
    Allocate(bounds, flags, space, bytesPerRow);
}

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews, bool needsContiguous)
{
    uint32 flags = (acceptsViews ? uint32{B_BITMAP_ACCEPTS_VIEWS} : 0u)
        | (needsContiguous ? uint32{B_BITMAP_IS_CONTIGUOUS} : 0u);
    Allocate(bounds, flags, space, B_ANY_BYTES_PER_ROW);
}

BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool needsContiguous)
{
    if (source == nullptr || !source->IsValid()) {
        fStatus = B_BAD_VALUE;
        return;
    }
    uint32 flags = (acceptsViews ? uint32{B_BITMAP_ACCEPTS_VIEWS} : 0u)
        | (needsContiguous ? uint32{B_BITMAP_IS_CONTIGUOUS} : 0u);
    Allocate(source->fBounds, flags, source->fSpace, source->fBytesPerRow);
    if (fStatus != B_OK)
        return;
    // The sizes match because bounds, space and row length are the source's. The canvas may
    // already point into fBits, so its length must not change here.
    fBits = source->fBits;
    if (fCanvas != nullptr)
        return;   // views draw at one density only
    // Each density is copied by this same constructor. It goes no deeper, since AddDensity strips
    // the densities a picture brings along.
    for (int32 scale = 2; scale <= kMaxDensity; scale++) {
        if (const BBitmap* density = source->Density(scale))
            fDensities[scale - 2] = std::make_unique<BBitmap>(density);
    }
}

BBitmap::BBitmap(const BBitmap& source)
    : BBitmap(&source, (source.fFlags & B_BITMAP_ACCEPTS_VIEWS) != 0)
{
}

BBitmap::BBitmap(const BMessage* archive)
{
    BRect frame;
    int32 space = 0;
    int32 flags = 0;
    int32 rowBytes = 0;
    const void* data = nullptr;
    ssize_t size = 0;
    if (archive == nullptr || archive->FindRect("_frame", &frame) != B_OK
        || archive->FindInt32("_cspace", &space) != B_OK
        || archive->FindInt32("_rowbytes", &rowBytes) != B_OK
        || archive->FindData("_data", B_RAW_TYPE, &data, &size) != B_OK) {
        fStatus = B_BAD_VALUE;
        return;
    }
    // The flags are optional: when the field is missing they stay 0.
    archive->FindInt32("_bmflags", &flags);
    Allocate(frame, static_cast<uint32>(flags), static_cast<color_space>(space), rowBytes);
    if (fStatus != B_OK)
        return;
    int32 height = PixelsAcross(frame.top, frame.bottom);
    if (size < static_cast<ssize_t>(rowBytes) * height) {
        fStatus = B_BAD_VALUE;
        fBits.clear();
        fCanvas.reset();
        return;
    }
    std::memcpy(fBits.data(), data, fBits.size());
}

BBitmap::~BBitmap()
{
    std::lock_guard<std::recursive_mutex> guard(fLock);
    // Members are destroyed in reverse order of declaration, so fDensities would go before
    // fCanvas. Resetting the canvas here deletes the views and the painter while the pixels they
    // draw into still exist.
    fCanvas.reset();
}

// The caller owns the result; a bad archive gives null, and the half-made bitmap is freed.
BBitmap* BBitmap::Instantiate(const BMessage* archive)
{
    auto bitmap = std::make_unique<BBitmap>(archive);
    return bitmap->IsValid() ? bitmap.release() : nullptr;
}

// Stops at the first field that fails and returns that status, with the earlier fields left in the
// message. Views and densities are not written.
status_t BBitmap::Archive(BMessage* archive, bool) const
{
    if (archive == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    status_t status = archive->AddString("class", "BBitmap");
    if (status == B_OK)
        status = archive->AddRect("_frame", fBounds);
    if (status == B_OK)
        status = archive->AddInt32("_cspace", fSpace);
    if (status == B_OK)
        status = archive->AddInt32("_bmflags", static_cast<int32>(fFlags));
    if (status == B_OK)
        status = archive->AddInt32("_rowbytes", fBytesPerRow);
    if (status == B_OK)
        status = archive->AddData("_data", B_RAW_TYPE, fBits.data(),
            static_cast<ssize_t>(fBits.size()));
    return status;
}

void BBitmap::Allocate(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
    fFlags = flags;
    fSpace = space;
    if (!bounds.IsValid() || !PixelFormats::IsSupported(space)) {
        fStatus = B_BAD_VALUE;
        return;
    }
    int32 width = PixelsAcross(bounds.left, bounds.right);
    int32 height = PixelsAcross(bounds.top, bounds.bottom);
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        fStatus = B_BAD_VALUE;
        return;
    }
    int32 minimumRow = PixelFormats::BytesPerRow(space, width);
    if (bytesPerRow == B_ANY_BYTES_PER_ROW)
        bytesPerRow = minimumRow;
    // A given row length need not be the padded one, but must hold all the pixels. The upper limit
    // of 65536 bytes times 16384 rows is 1073741824, so the total still fits the int32 of
    // BitsLength().
    if (bytesPerRow < width * PixelFormats::BytesPerPixel(space) || bytesPerRow > kMaxSide * 4) {
        fStatus = B_BAD_VALUE;
        return;
    }
    // Whole pixels: a bitmap's bounds are always integral.
    fBounds = BRect(std::floor(bounds.left + 0.5f), std::floor(bounds.top + 0.5f),
        std::floor(bounds.left + 0.5f) + width - 1, std::floor(bounds.top + 0.5f) + height - 1);
    fBytesPerRow = bytesPerRow;
    try {
        fBits.assign(static_cast<size_t>(bytesPerRow) * height,
            (flags & B_BITMAP_CLEAR_TO_WHITE) != 0 ? 0xff : 0);
    } catch (const std::bad_alloc&) {
        fStatus = B_NO_MEMORY;
        return;
    }
    fStatus = B_OK;
    if ((flags & B_BITMAP_ACCEPTS_VIEWS) != 0)
        InitCanvas();
}

// Needs fBits at its final size, because the target keeps a raw pointer into it. If the density
// cannot be made, drawing falls back to the bitmap's own pixels at scale 1.
void BBitmap::InitCanvas()
{
    fCanvas = std::make_unique<Canvas>(this, fBounds);
    BBitmap* pixels = this;
    const int32 scale = DrawingScale();
    if (scale > 1 && (fSpace == B_RGB32 || fSpace == B_RGBA32)) {
        // The edges are inclusive: for 10 pixels at scale 2, IntegerWidth() is 9 and the right
        // edge is (9 + 1) * 2 - 1 = 19, which makes 20 pixels.
        BRect device(0, 0, (fBounds.IntegerWidth() + 1) * scale - 1,
            (fBounds.IntegerHeight() + 1) * scale - 1);
        // Without B_BITMAP_ACCEPTS_VIEWS the density gets no canvas, so this does not recurse.
        auto density = std::make_unique<BBitmap>(device, fFlags & B_BITMAP_CLEAR_TO_WHITE, fSpace);
        if (density->IsValid()) {
            pixels = density.get();
            fDensities[scale - 2] = std::move(density);
        }
    }
    PixelTarget target;
    target.bits = pixels->fBits.data();
    target.width = pixels->fBounds.IntegerWidth() + 1;
    target.height = pixels->fBounds.IntegerHeight() + 1;
    target.bytesPerRow = pixels->fBytesPerRow;
    target.space = fSpace;
    target.scale = pixels == this ? 1 : scale;
    if (fSpace != B_RGB32 && fSpace != B_RGBA32)
        target.bits = nullptr;
    fCanvas->SetTarget(target);
}

int32 BBitmap::DrawingScale()
{
    if (!DisplayServer::IsRunning())
        return 1;
    // The clamp keeps scale - 2 a valid index into fDensities.
    return std::clamp<int32>(DisplayServer::Get().ScaleFor(BRect()), 1, kMaxDensity);
}

// Takes ownership in every case: a refused picture is destroyed. A 16 by 16 bitmap takes exactly
// 32 by 32 at scale 2 and 48 by 48 at scale 3.
status_t BBitmap::AddDensity(int32 scale, std::unique_ptr<BBitmap> pixels)
{
    if (fStatus != B_OK || fCanvas != nullptr)
        return B_NOT_ALLOWED;
    if (scale < 2 || scale > kMaxDensity || pixels == nullptr || !pixels->IsValid()
        || pixels->fSpace != fSpace || pixels->fCanvas != nullptr)
        return B_BAD_VALUE;
    const int32 width = PixelsAcross(fBounds.left, fBounds.right);
    const int32 height = PixelsAcross(fBounds.top, fBounds.bottom);
    const BRect other = pixels->fBounds;
    if (PixelsAcross(other.left, other.right) != width * scale
        || PixelsAcross(other.top, other.bottom) != height * scale)
        return B_BAD_VALUE;
    // A density of a density would never be asked for.
    for (auto& nested : pixels->fDensities)
        nested.reset();
    fDensities[scale - 2] = std::move(pixels);
    return B_OK;
}

const BBitmap* BBitmap::Density(int32 scale) const
{
    if (scale == 1)
        return this;
    if (scale < 2 || scale > kMaxDensity)
        return nullptr;
    return fDensities[scale - 2].get();
}

// Searches downwards: a scale of 5 starts at 3, and a bitmap that has only density 2 gives that
// one for scale 3. Scales of 1 or less skip the loop.
const BBitmap* BBitmap::BestDensity(int32 scale) const
{
    for (int32 candidate = std::min(scale, kMaxDensity); candidate >= 2; candidate--) {
        if (const BBitmap* density = Density(candidate))
            return density;
    }
    return this;
}

void* BBitmap::Bits() const
{
    return fBits.empty() ? nullptr : const_cast<uint8*>(fBits.data());
}

// Takes the source rows to be as long as PixelFormats makes them for this width, and drops the
// status, so use ImportBits where a failure must be noticed.
void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space space)
{
    ImportBits(data, length, PixelFormats::BytesPerRow(space, fBounds.IntegerWidth() + 1), offset,
        space);
}

status_t BBitmap::ImportBits(const void* data, int32 length, int32 bytesPerRow, int32 offset,
    color_space space)
{
    if (fStatus != B_OK)
        return fStatus;
    if (data == nullptr || length < 0 || offset < 0 || !PixelFormats::IsSupported(space))
        return B_BAD_VALUE;
    int32 width = fBounds.IntegerWidth() + 1;
    int32 height = fBounds.IntegerHeight() + 1;
    if (bytesPerRow < width * PixelFormats::BytesPerPixel(space))
        return B_BAD_VALUE;
    if (offset % fBytesPerRow != 0)
        return B_BAD_VALUE;
    int32 firstRow = offset / fBytesPerRow;
    // Takes what both sides have: with 10 rows, an offset of 3 rows and data for 4, min(10 - 3, 4)
    // = 4 rows are written. A partial last row is dropped.
    int32 rows = std::min(height - firstRow, length / bytesPerRow);
    if (rows <= 0)
        return B_BAD_VALUE;
    return PixelFormats::Convert(static_cast<const uint8*>(data), bytesPerRow, space,
        fBits.data() + offset, fBytesPerRow, fSpace, width, rows);
}

status_t BBitmap::ImportBits(const BBitmap* bitmap)
{
    if (bitmap == nullptr || !bitmap->IsValid())
        return B_BAD_VALUE;
    if (bitmap->fBounds.Width() != fBounds.Width() || bitmap->fBounds.Height() != fBounds.Height())
        return B_BAD_VALUE;
    return ImportBits(bitmap->fBits.data(), bitmap->BitsLength(), bitmap->fBytesPerRow, 0,
        bitmap->fSpace);
}

void BBitmap::AddChild(BView* view)
{
    if (fCanvas != nullptr && view != nullptr)
        fCanvas->Root()->AddChild(view);
}

bool BBitmap::RemoveChild(BView* view)
{
    return fCanvas != nullptr && fCanvas->Root()->RemoveChild(view);
}

int32 BBitmap::CountChildren() const
{
    return fCanvas != nullptr ? fCanvas->Root()->CountChildren() : 0;
}

BView* BBitmap::ChildAt(int32 index) const
{
    return fCanvas != nullptr ? fCanvas->Root()->ChildAt(index) : nullptr;
}

BView* BBitmap::FindView(const char* name) const
{
    if (fCanvas == nullptr || name == nullptr)
        return nullptr;
    for (int32 i = 0; i < fCanvas->Root()->CountChildren(); i++)
        if (BView* found = fCanvas->Root()->ChildAt(i)->FindView(name))
            return found;
    return nullptr;
}

BView* BBitmap::FindView(BPoint point) const
{
    if (fCanvas == nullptr)
        return nullptr;
    // The root is an internal holder, so a point that hits only the root counts as no view.
    BView* found = fCanvas->Root()->ViewAt(point);
    return found == fCanvas->Root() ? nullptr : found;
}

bool BBitmap::Lock()
{
    fLock.lock();
    fLockOwner = find_thread(nullptr);
    fLockCount++;
    return true;
}

// A call from a thread that does not hold the lock is ignored, since unlocking a
// std::recursive_mutex one does not own is undefined.
void BBitmap::Unlock()
{
    if (fLockCount <= 0 || fLockOwner != find_thread(nullptr))
        return;
    // Cleared before the mutex is released; afterwards it could overwrite the id of the next
    // owner.
    if (--fLockCount == 0)
        fLockOwner = -1;
    fLock.unlock();
}

bool BBitmap::IsLocked() const
{
    return fLockCount > 0 && fLockOwner == find_thread(nullptr);
}
