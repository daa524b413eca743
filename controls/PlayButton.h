#pragma once
// The transport button of the Pattern and Song toolbars. In play mode a
// press starts playback, in stop mode it stops it; the command leaves on the
// press, to the application. The button never changes its mode itself: the
// window calls SetAsStopButton when the application broadcasts the command
// back. The pressed face of each mode already shows the symbol of the mode
// that follows.
//
// Kind 2 is the Song window's button ('plys', pause faces in stop mode);
// every other kind the Pattern window's ('plyp', stop faces).

#include <memory>

#include "PictureButton.h"

class PlayButton : public BPictureButton {
public:
    static constexpr uint32 kSongKind = 2;
    static constexpr uint32 kPatternKind = 1;

    PlayButton(BRect frame, const char* name, uint32 kind);
    ~PlayButton() override;

    void AttachedToWindow() override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    // Either way the button is back in play mode and released.
    void SetEnabled(bool enabled) override;
    // Sends the command of the current mode; an explicit message has its
    // code replaced the same way. No fields are added.
    status_t Invoke(BMessage* message = nullptr) override;

    void SetAsStopButton(bool stop);
    // The Enter key's press (invoke true) and release (false).
    void ChangeState(bool invoke);

    bool IsPlayMode() const { return fPlayMode; }

private:
    void RecordPictures();
    void ToggleValue() { BPictureButton::SetValue(Value() != 0 ? 0 : 1); }

    std::unique_ptr<BPicture> fPlayOff;
    std::unique_ptr<BPicture> fPlayOn;
    std::unique_ptr<BPicture> fStopOn;
    std::unique_ptr<BPicture> fStopOff;
    bool fTracking = false;
    bool fPlayMode = true;
    uint32 fKind;
};
