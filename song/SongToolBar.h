#pragma once
// The strip at the top of the Song window, on the tiled "toolbar_hg"
// picture: the song's play button ("play"), the speed display ("speed",
// message 'sped') and the volume display ("volume", message 'volu'). The
// controls are made when the strip is attached; the displays report to the
// window.

#include "View.h"

class SongToolBar : public BView {
public:
    explicit SongToolBar(BRect frame);
    ~SongToolBar() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;

    // The play button is usable only while the playlist has an entry; it
    // is back in play mode either way. The displays stay enabled.
    void SetEnabled(bool enabled);

    static constexpr float kPlayLeft = 10;
    static constexpr float kSpeedLeft = 100;
    static constexpr float kVolumeLeft = 200;
};
