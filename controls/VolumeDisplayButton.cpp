#include "VolumeDisplayButton.h"

#include "Bitmap.h"
#include "ScopedLock.h"

namespace {

constexpr float kBoxInset = 3;
constexpr float kFirstColumn = 4;
constexpr float kStrokeStep = 1.0f / 128;
// Faint ink: strokes that share a column add up, so the wedge is darkest
// at its bottom.
constexpr rgb_color kInk = {0, 0, 0, 25};

}   // namespace

VolumeDisplayButton::VolumeDisplayButton(BRect frame, const char* name, BMessage* message)
    : DisplayButton(frame, name, "Volume", message)
{
    if (ScopedLock hold(Offscreen()); hold)
        OffscreenView()->SetHighColor(kInk);
}

VolumeDisplayButton::~VolumeDisplayButton() = default;

void VolumeDisplayButton::Draw(BRect updateRect)
{
    if (ScopedLock hold(Offscreen()); hold) {
        EraseDisplay();
        BView* view = OffscreenView();
        BRect box = Offscreen()->Bounds().InsetByCopy(kBoxInset, kBoxInset);
        float width = box.right - box.left;
        float height = box.bottom - box.top;
        float bottom = height + kBoxInset;
        // Strokes advance only on even columns, so several share each column.
        for (int32 i = 0; i < Value(); i++) {
            float fraction = static_cast<float>(i) * kStrokeStep;
            float x = static_cast<float>(static_cast<int32>(width * fraction) & ~1) + kFirstColumn;
            view->StrokeLine(BPoint(x, bottom), BPoint(x, bottom - height * fraction));
        }
        view->Flush();
    }
    DisplayButton::Draw(updateRect);
}
