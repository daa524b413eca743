/*
 * Shows the play position by composing scale, bar and arrow in an off-screen bitmap and copying
 * that inside the frame lines. Draw takes a snapshot through ReadPlayPosition, which holds the
 * song lock just long enough to copy three values, and passes it to ComposeOffscreen. If the
 * bitmap could not be set up, fOffscreenView stays null and only the frame lines appear.
 */
#include "Skala.h"

#include "App.h"
#include "Bitmap.h"
#include "ScopedLock.h"
#include "Song.h"
#include "SongLock.h"

namespace {

// The step grids start this far in from the ruler's left edge.
constexpr float kGridMargin = 4;
// Half the arrow's width: the arrow is centred on the play position.
constexpr float kArrowHalfWidth = 9;

rgb_color bar_color(int32 step)
{
    // Step 0 gives green 180 and alpha 40; step 255 gives green 53 and alpha 103, so both stay
    // within a byte.
    return make_color(255, static_cast<uint8>(180 - step / 2), 0,
        static_cast<uint8>(40 + step / 4));
}

}   // namespace

Skala::Skala(BRect frame)
    : BView(frame, "Skala", B_FOLLOW_LEFT_RIGHT, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE),
      fScale(App::FetchResourceBitmap("skala")),
      fArrow(App::FetchResourceBitmap("cursor_pfeil"))
{
    BRect bounds = Bounds();
    // Two less each way leaves room for the frame: with a right edge of 300 the area spans 0 to
    // 298, lands on 1 to 299 when drawn at (1, 1), and the right line keeps column 300.
    BRect area(0, 0, bounds.right - 2, bounds.bottom - 2);
    fOffscreen = std::make_unique<BBitmap>(area, B_RGB32, true);
    if (!fOffscreen->IsValid())
        return;
    ScopedLock hold(fOffscreen.get());
    if (!hold)
        return;
    fOffscreenView = new BView(area, "Skala offscreen", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    fOffscreen->AddChild(fOffscreenView);
    fOffscreenView->SetDrawingMode(B_OP_ALPHA);
}

Skala::~Skala() = default;

void Skala::AttachedToWindow()
{
    BView::AttachedToWindow();
    SetViewColor(B_TRANSPARENT_COLOR);
}

void Skala::Draw(BRect)
{
    BRect bounds = Bounds();
    DrawFrameLines(bounds);
    if (fOffscreenView == nullptr)
        return;
    ScopedLock hold(fOffscreen.get());
    if (!hold)
        return;
    ComposeOffscreen(bounds, ReadPlayPosition());
    DrawBitmap(fOffscreen.get(), BPoint(1, 1));
}

void Skala::DrawFrameLines(BRect b)
{
    // The top corners and the bottom edge stay open.
    SetHighColor(0, 0, 0, 255);
    StrokeLine(BPoint(b.left, b.bottom), BPoint(b.left, b.top + 1));
    StrokeLine(BPoint(b.left + 1, b.top), BPoint(b.right - 1, b.top));
    StrokeLine(BPoint(b.right, b.top + 1), BPoint(b.right, b.bottom));
}

Skala::PlayPosition Skala::ReadPlayPosition()
{
    PlayPosition position;
    int32 cursor = 0;
    bool playing = false;
    int32 shownPart = -1;
    {
        SongLock lock;
        if (!lock)
            return position;
        cursor = gSong->fCursor;
        playing = gSong->fPlaying;
        shownPart = gSong->fPattern != nullptr ? gSong->fPattern->fActivePart : -1;
    }
    // The cursor is part * 256 + step.
    position.shown = playing && (cursor >> 8) == shownPart;
    // A cursor of 576 means part 2, step 64: 576 >> 8 is 2 and 576 & 0xff is 64.
    position.step = cursor & 0xff;
    return position;
}

void Skala::ComposeOffscreen(BRect b, PlayPosition position)
{
    BView* view = fOffscreenView;
    if (fScale != nullptr)
        view->DrawBitmap(fScale.get(), fScale->Bounds(), BRect(0, 0, b.right - 2, b.bottom - 2));
    if (!position.shown)
        return;
    float width = (b.right - 2) + 1;
    // The float width comes first, so the division keeps its fraction. Step 0 gives x = 4, the
    // grid margin.
    float x = width * position.step / kStepsPerPart + kGridMargin;
    view->SetHighColor(bar_color(position.step));
    view->FillRect(BRect(0, 0, x, 5));
    view->Sync();
    // The arrow's top row falls outside and is cut off.
    if (fArrow != nullptr)
        view->DrawBitmap(fArrow.get(), BPoint(x - kArrowHalfWidth, -1));
}
