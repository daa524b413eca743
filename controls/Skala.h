#pragma once
// The thin ruler above the step grids of the Pattern window. While the song
// plays the pattern the window shows, a translucent bar grows from the left
// to the play position, turning redder and more opaque towards the end of
// the pattern, and an arrow points down at the current step, aligned with
// the grid columns (4 pixels in from the left). Otherwise only the shaded
// scale shows. It takes no input.
//
// Draw reads the play cursor, the playing flag and the shown pattern under
// gSong's lock and draws nothing of the song when there is none. Each draw
// is composed off screen and copied to the screen in one piece; the
// off-screen area keeps the size the ruler had at construction.

#include <memory>

#include "View.h"

class BBitmap;

class Skala : public BView {
public:
    explicit Skala(BRect frame);
    ~Skala() override;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;

private:
    struct PlayPosition {
        bool shown = false;
        int32 step = 0;
    };

    static PlayPosition ReadPlayPosition();
    void DrawFrameLines(BRect bounds);
    void ComposeOffscreen(BRect bounds, PlayPosition position);

    std::unique_ptr<BBitmap> fScale;    // "skala"
    std::unique_ptr<BBitmap> fArrow;    // "cursor_pfeil"
    std::unique_ptr<BBitmap> fOffscreen;
    BView* fOffscreenView = nullptr;    // owned by fOffscreen
};
