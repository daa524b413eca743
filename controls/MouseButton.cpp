#include "MouseButton.h"

#include <algorithm>
#include <string>

#include "App.h"
#include "Bitmap.h"
#include "Input.h"

namespace {

const BPoint kModePicturePlace(16, 6);

// A mouse has pictures of its own buttons only: an index beyond them shows
// the last one.
std::string mouse_picture_name(int32 buttons, int32 index)
{
    if (buttons == 1)
        return "1mousebutton";
    return std::to_string(buttons) + "mousebuttons" + std::to_string(std::min(index, buttons));
}

// The code the user's mapping gives the physical button `index` counts.
uint32 button_code(int32 buttons, int32 index)
{
    mouse_map map = {B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON};
    get_mouse_map(&map);
    if (index == 1)
        return map.left;
    if (index == 2 && buttons == 3)
        return map.middle;
    return map.right;
}

}   // namespace

MouseButton::MouseButton(BRect frame, int32 index, BMessage* message)
    : BControl(frame, "mousebutton", nullptr, message, 0, B_WILL_DRAW)
{
    int32 buttons = ButtonCount();
    fIndex = std::max(index, int32(1));
    fMousePicture = App::FetchResourceBitmap(mouse_picture_name(buttons, fIndex).c_str());
    fButtonCode = static_cast<int32>(button_code(buttons, fIndex));
    SetDrawingMode(B_OP_ALPHA);
}

MouseButton::~MouseButton() = default;

int32 MouseButton::ButtonCount()
{
    int32 buttons = 3;
    if (get_mouse_type(&buttons) != B_OK)
        buttons = 3;
    // Pictures exist for one, two and three buttons; any other count is
    // shown as three.
    return buttons == 1 || buttons == 2 ? buttons : 3;
}

const char* MouseButton::ModePictureName(int32 mode)
{
    switch (mode) {
        case kModeErase:
            return "rubber";
        case kModeNoteOn:
            return "note_on";
        case kModeNoteOff:
            return "note_off";
        default:
            return nullptr;
    }
}

int32 MouseButton::DefaultMode() const
{
    switch (fIndex) {
        case 1:
            return kModeNoteOn;
        case 2:
            return kModeNoteOff;
        default:
            return kModeErase;
    }
}

void MouseButton::AttachedToWindow()
{
    BControl::AttachedToWindow();
    SetMode(DefaultMode());
}

void MouseButton::SetMode(int32 mode)
{
    fMode = mode;
    if (const char* name = ModePictureName(mode))
        fModePicture = App::FetchResourceBitmap(name);
    if (BMessage* model = Message()) {
        model->RemoveName("be:value");
        model->AddInt32("be:value", mode);
        model->RemoveName("mousebutton");
        model->AddInt32("mousebutton", fButtonCode);
    }
    Invoke();
    // Drawn over itself, the translucent parts of the pictures would darken
    // with every change; the update pass draws the toolbar under them first.
    Invalidate();
}

void MouseButton::MouseDown(BPoint)
{
    switch (fMode) {
        case kModeErase:
            SetMode(kModeNoteOn);
            break;
        case kModeNoteOn:
            SetMode(kModeNoteOff);
            break;
        default:
            SetMode(kModeErase);
            break;
    }
}

void MouseButton::Draw(BRect)
{
    if (fMousePicture != nullptr)
        DrawBitmap(fMousePicture.get(), B_ORIGIN);
    if (fModePicture != nullptr)
        DrawBitmap(fModePicture.get(), kModePicturePlace);
}
