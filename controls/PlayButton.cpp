/*
 * Turns presses and the Enter key into playback commands and swaps the button's faces to suit the
 * mode. Attaching records four pictures, which SetAsStopButton installs in pairs; MouseDown and
 * ChangeState flip the value and send through Invoke, which picks the command from fPlayMode. The
 * pictures have to be recorded before SetAsStopButton or SetEnabled runs, as both install faces
 * from them.
 */
#include "PlayButton.h"

#include "App.h"
#include "Application.h"
#include "Bitmap.h"
#include "MessageCodes.h"
#include "Picture.h"
#include "ScopedLock.h"

namespace {

std::unique_ptr<BPicture> record_bitmap(BView* view, const char* name)
{
    auto picture = std::make_unique<BPicture>();
    std::unique_ptr<BBitmap> bitmap(App::FetchResourceBitmap(name));
    view->BeginPicture(picture.get());
    if (bitmap != nullptr)
        view->DrawBitmap(bitmap.get(), B_ORIGIN);
    view->EndPicture();
    return picture;
}

}   // namespace

PlayButton::PlayButton(BRect frame, const char* name, uint32 kind)
    : BPictureButton(frame, name, nullptr, nullptr, new BMessage(0u), B_ONE_STATE_BUTTON,
          B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
      fKind(kind)
{
    // Recording needs a view attached to a window, so blank faces stand in until AttachedToWindow.
    BPicture empty;
    SetEnabledOff(&empty);
    SetEnabledOn(&empty);
    SetTarget(be_app);
}

PlayButton::~PlayButton() = default;

void PlayButton::RecordPictures()
{
    bool song = fKind == kSongKind;
    ScopedLock hold(be_app);
    fPlayOff = record_bitmap(this, "play0");
    fPlayOn = record_bitmap(this, "play1");
    fStopOn = record_bitmap(this, song ? "pause1" : "stop1");
    fStopOff = record_bitmap(this, song ? "pause0" : "stop0");
}

void PlayButton::AttachedToWindow()
{
    RecordPictures();
    SetEnabledOn(fPlayOn.get());
    SetEnabledOff(fPlayOff.get());
    SetDisabledOn(fPlayOn.get());
    SetDisabledOff(fPlayOff.get());
    // Comes after RecordPictures because SetEnabled goes through SetAsStopButton, which replaces
    // both enabled faces.
    SetEnabled(false);
    BPictureButton::AttachedToWindow();
}

void PlayButton::SetAsStopButton(bool stop)
{
    fPlayMode = !stop;
    SetEnabledOn(stop ? fPlayOn.get() : fStopOn.get());
    SetEnabledOff(stop ? fStopOff.get() : fPlayOff.get());
    if (Window() != nullptr)
        Draw(Bounds());
}

void PlayButton::MouseDown(BPoint)
{
    if (!IsEnabled())
        return;
    ToggleValue();
    Invoke();
    SetMouseEventMask(B_POINTER_EVENTS);
    fTracking = true;
}

void PlayButton::MouseMoved(BPoint, uint32 transit, const BMessage*)
{
    if (!fTracking || !IsEnabled())
        return;
    BPoint where;
    uint32 buttons = 0;
    GetMouse(&where, &buttons, true);
    // Leaving the view counts as letting go. MouseUp clears fTracking, so the real release that
    // follows does not toggle the value again.
    if (buttons == 0 || transit == B_EXITED_VIEW)
        MouseUp(where);
}

void PlayButton::MouseUp(BPoint)
{
    // If the button was disabled during the press, SetEnabled has already set the value to 0, and
    // a toggle would show it pressed.
    if (fTracking && IsEnabled())
        ToggleValue();
    fTracking = false;
}

void PlayButton::ChangeState(bool invoke)
{
    if (!IsEnabled())
        return;
    ToggleValue();
    if (invoke)
        Invoke();
}

status_t PlayButton::Invoke(BMessage* message)
{
    BMessage* command = message != nullptr ? message : Message();
    if (command == nullptr)
        return B_BAD_VALUE;
    if (fPlayMode)
        command->what = fKind == kSongKind ? kMsgPlaySong : kMsgPlayPattern;
    else
        command->what = kMsgStop;
    // BInvoker is called directly because BControl's Invoke would add fields of its own, such as
    // "be:value".
    return BInvoker::Invoke(command);
}

void PlayButton::SetEnabled(bool enabled)
{
    SetAsStopButton(false);
    SetValue(0);
    BPictureButton::SetEnabled(enabled);
}
