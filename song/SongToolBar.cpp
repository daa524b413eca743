/*
 * Fills the strip with its controls once it has a window, and later switches the play button
 * through its view name, as no pointer to it is kept.
 */
#include "SongToolBar.h"

#include <memory>

#include "App.h"
#include "Bitmap.h"
#include "MessageCodes.h"
#include "PlayButton.h"
#include "SpeedDisplayButton.h"
#include "VolumeDisplayButton.h"

namespace {

const BRect kPlayBounds(0, 0, 24, 25);
const BRect kDisplayBounds(0, 0, 53, 25);

}   // namespace

SongToolBar::SongToolBar(BRect frame)
    : BView(frame, "toolbar", 0, B_WILL_DRAW | B_DRAW_ON_CHILDREN)
{
}

SongToolBar::~SongToolBar() = default;

void SongToolBar::MessageReceived(BMessage* message)
{
    BView::MessageReceived(message);
}

void SongToolBar::AttachedToWindow()
{
    // The view keeps its own copy of the picture.
    std::unique_ptr<BBitmap> background(App::FetchResourceBitmap("toolbar_hg"));
    if (background != nullptr)
        SetViewBitmap(background.get(), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_TILE_BITMAP);
    BView::AttachedToWindow();

    // OffsetToCopy keeps the size and moves the left edge, so the speed display covers x 100 to
    // 153 and the volume display 200 to 253.
    AddChild(new PlayButton(kPlayBounds.OffsetToCopy(kPlayLeft, 0), "play", PlayButton::kSongKind));
    AddChild(new SpeedDisplayButton(kDisplayBounds.OffsetToCopy(kSpeedLeft, 0), "speed",
        new BMessage(kMsgSpeed)));
    AddChild(new VolumeDisplayButton(kDisplayBounds.OffsetToCopy(kVolumeLeft, 0), "volume",
        new BMessage(kMsgVolume)));
}

// Does nothing before the strip is attached, since no "play" child exists yet.
void SongToolBar::SetEnabled(bool enabled)
{
    if (auto* play = dynamic_cast<PlayButton*>(FindView("play")))
        play->SetEnabled(enabled);
}
