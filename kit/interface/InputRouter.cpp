/*
 * Decides which windows hear of each pointer, wheel and key event, and builds their messages.
 * PointerEvent() stores the new position and buttons, finds the window under the pointer, then
 * delivers the move, the press and the release in that order; a valid fPointerGrab diverts all of
 * this to the grab's target. fPressedIn and fSwallowPress carry the fate of a press from the first
 * button down to the last one up. A key event first updates the modifiers, then goes to the modal
 * window if there is one, else to the active window.
 */
#include "InputRouter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AppDefs.h"
#include "DragSession.h"
#include "Keys.h"
#include "OS.h"
#include "WindowDefs.h"
#include "WindowStack.h"

namespace {

// In microseconds, the unit of system_time(): half a second.
constexpr bigtime_t kDoubleClickInterval = 500000;
constexpr float kDoubleClickDistance = 4;

// Window ids, each once, in the order added.
class Targets {
public:
    // Drops negative ids, which stand for no window, and repeats, so a window that qualifies for
    // several reasons still gets one message per event.
    void Add(int32 id)
    {
        if (id >= 0 && std::find(fIds.begin(), fIds.end(), id) == fIds.end())
            fIds.push_back(id);
    }
    void AddWantingAll(const WindowStack& windows)
    {
        for (const auto& [id, window] : windows.Windows())
            if (window->wantsAllPointer)
                Add(id);
    }
    const std::vector<int32>& Ids() const { return fIds; }

private:
    std::vector<int32> fIds;
};

}   // namespace

InputRouter::InputRouter(WindowStack& windows, DragSession& drag)
    : fWindows(windows),
      fDrag(drag)
{
}

void InputRouter::Forget(int32 id)
{
    if (fUnder == id)
        fUnder = -1;
    // If buttons are still held, further presses then go to no window until a press starts with no
    // other button down.
    if (fPressedIn == id)
        fPressedIn = -1;
}

int32 InputRouter::Under(BPoint where) const
{
    int32 under = fWindows.TopWindowAt(where);
    int32 modal = fWindows.ModalWindow();
    return modal >= 0 && under != modal ? -1 : under;
}

BMessage InputRouter::PointerMessage(uint32 what, const ServerWindow& window, bool under) const
{
    BMessage message(what);
    message.AddInt64("when", system_time());
    // Window coordinates: with the pointer at (120, 80) and the frame's corner at (100, 50),
    // "where" is (20, 30).
    message.AddPoint("where", fPointer - window.state.frame.LeftTop());
    message.AddPoint("screen_where", fPointer);
    message.AddInt32("buttons", static_cast<int32>(fButtons));
    message.AddInt32("modifiers", static_cast<int32>(fModifiers));
    message.AddBool("be:under", under);
    return message;
}

// #pragma mark - The pointer

void InputRouter::PointerEvent(BPoint where, uint32 buttons)
{
    uint32 old = fButtons;
    BPoint oldWhere = fPointer;
    // Stored before any delivery, because the message builders read fPointer and fButtons rather
    // than take them as arguments.
    fPointer = where;
    fButtons = buttons;
    if (fPointerGrab.IsValid()) {
        DeliverToPointerGrab(old, where != oldWhere);
        return;
    }
    int32 previous = fUnder;
    int32 under = Under(where);
    fUnder = under;
    fDrag.MarkArea(fPointer);

    // Only the bits that changed: going from 0x1 to 0x3 gives pressed 0x2 and released 0.
    uint32 pressed = buttons & ~old;
    uint32 released = old & ~buttons;
    // A press or release in place sends no move, but an event that changes nothing does. The move
    // goes first, so a window learns that the pointer has arrived before it gets the press.
    if (where != oldWhere || under != previous || (pressed == 0 && released == 0))
        DeliverMoved(under, previous);
    if (pressed != 0)
        DeliverDown(under, pressed);
    if (released != 0)
        DeliverUp(under);
}

void InputRouter::PointerLeft()
{
    // fUnder stays as it was during a grab; ReleasePointerGrab() works it out afresh.
    if (fPointerGrab.IsValid())
        return;
    int32 previous = fUnder;
    fUnder = -1;
    if (previous >= 0)
        DeliverMoved(-1, previous);
}

void InputRouter::WheelEvent(float dx, float dy)
{
    if (fPointerGrab.IsValid())
        return;
    ServerWindow* window = fWindows.Find(fUnder);
    if (window == nullptr)
        return;
    BMessage message = PointerMessage(B_MOUSE_WHEEL_CHANGED, *window, true);
    message.AddFloat("be:wheel_delta_x", dx);
    message.AddFloat("be:wheel_delta_y", dy);
    WindowStack::Send(*window, message);
}

void InputRouter::DeliverMoved(int32 under, int32 previous)
{
    Targets targets;
    // A drag from window 3 into window 5 adds 5, 3 and 3, so each hears once: 5 with "be:under"
    // true, 3 with false.
    targets.Add(under);
    targets.Add(fPressedIn);
    targets.Add(previous);
    targets.AddWantingAll(fWindows);
    for (int32 id : targets.Ids()) {
        ServerWindow* window = fWindows.Find(id);
        if (window == nullptr)
            continue;
        BMessage message = PointerMessage(B_MOUSE_MOVED, *window, id == under);
        fDrag.AddTo(message);
        WindowStack::Send(*window, message);
    }
}

void InputRouter::DeliverDown(int32 under, uint32 pressed)
{
    // True when no other button was already down: 0 to 0x1 gives pressed 0x1, equal to fButtons,
    // while 0x1 to 0x3 gives 0x2, which is not. Only such a press may choose the window, raise it
    // or activate it.
    bool firstButton = fButtons == pressed;
    if (firstButton) {
        fPressedIn = -1;
        fSwallowPress = false;
        ServerWindow* window = fWindows.Find(under);
        if (window == nullptr) {
            // Nothing takes this press, so buttons added before the last release are ignored too,
            // even if the pointer has moved over a window by then.
            fSwallowPress = true;
            return;
        }
        fWindows.Raise(under);
        if (under != fWindows.Active() && (window->state.flags & B_AVOID_FOCUS) == 0) {
            fWindows.SetActive(under);
            // Returning here leaves fPressedIn at -1 and skips CountClick(), so the activating
            // press does not count towards a double click.
            if ((window->state.flags & B_WILL_ACCEPT_FIRST_CLICK) == 0) {
                fSwallowPress = true;
                return;
            }
        }
        fPressedIn = under;
        CountClick();
    } else if (fSwallowPress || fPressedIn < 0) {
        return;
    }
    ServerWindow* window = fWindows.Find(fPressedIn);
    if (window == nullptr)
        return;
    // A further button goes to the window of the first one, even when the pointer has left it;
    // "be:under" is then false and "clicks" keeps the first button's count.
    BMessage message = PointerMessage(B_MOUSE_DOWN, *window, fPressedIn == under);
    message.AddInt32("clicks", fClicks);
    WindowStack::Send(*window, message);
}

void InputRouter::CountClick()
{
    bigtime_t now = system_time();
    float dx = fPointer.x - fLastClickWhere.x;
    float dy = fPointer.y - fLastClickWhere.y;
    if (now - fLastClickTime <= kDoubleClickInterval
        && std::sqrt(dx * dx + dy * dy) <= kDoubleClickDistance)
        fClicks++;
    else
        fClicks = 1;
    fLastClickTime = now;
    fLastClickWhere = fPointer;
}

void InputRouter::DeliverUp(int32 under)
{
    // The drop happens on the last release only, and before the B_MOUSE_UP messages are sent.
    if (fButtons == 0 && fDrag.IsActive())
        fDrag.Drop(fWindows.Find(under), fPointer);
    Targets targets;
    // A swallowed press hides its release as well, except from the windows that want all pointer
    // events.
    if (!fSwallowPress) {
        targets.Add(fPressedIn);
        targets.Add(under);
    }
    targets.AddWantingAll(fWindows);
    for (int32 id : targets.Ids()) {
        if (ServerWindow* window = fWindows.Find(id)) {
            BMessage message = PointerMessage(B_MOUSE_UP, *window, id == under);
            WindowStack::Send(*window, message);
        }
    }
    if (fButtons == 0) {
        fPressedIn = -1;
        fSwallowPress = false;
    }
}

// #pragma mark - The pointer grab

void InputRouter::SetPointerGrab(const BMessenger& target)
{
    fPointerGrab = target;
    // Passing the current buttons as the old ones leaves nothing pressed or released, so just the
    // move is sent.
    DeliverToPointerGrab(fButtons, true);
}

void InputRouter::ReleasePointerGrab(const BMessenger& target)
{
    // A holder that lets go late must not end a grab that another target has since taken.
    if (fPointerGrab != target)
        return;
    fPointerGrab = BMessenger();
    int32 previous = fUnder;
    // fUnder may be stale after the grab. The window it still names is passed as the previous one,
    // so it hears that the pointer has left.
    int32 under = Under(fPointer);
    fUnder = under;
    DeliverMoved(under, previous);
}

void InputRouter::DeliverToPointerGrab(uint32 oldButtons, bool moved)
{
    uint32 pressed = fButtons & ~oldButtons;
    uint32 released = oldButtons & ~fButtons;
    std::vector<uint32> codes;
    if (moved || (pressed == 0 && released == 0))
        codes.push_back(B_MOUSE_MOVED);
    if (pressed != 0)
        codes.push_back(B_MOUSE_DOWN);
    if (released != 0)
        codes.push_back(B_MOUSE_UP);
    for (uint32 what : codes) {
        BMessage message(what);
        message.AddInt64("when", system_time());
        message.AddPoint("where", fPointer);
        message.AddPoint("screen_where", fPointer);
        message.AddInt32("buttons", static_cast<int32>(fButtons));
        message.AddInt32("modifiers", static_cast<int32>(fModifiers));
        // The timeout of 0 keeps a slow target from blocking the server while the model lock is
        // held. A full queue loses this message but keeps the grab; other errors end it.
        status_t status = fPointerGrab.SendMessage(&message, static_cast<BHandler*>(nullptr), 0);
        if (status != B_OK && status != B_WOULD_BLOCK) {
            // The holder is gone without letting go.
            fPointerGrab = BMessenger();
            break;
        }
    }
    // The press the grab swallowed ends with it as any other would.
    if (fButtons == 0) {
        fPressedIn = -1;
        fSwallowPress = false;
    }
}

// #pragma mark - The keyboard

void InputRouter::SetModifiers(uint32 modifiers)
{
    if (modifiers == fModifiers)
        return;
    uint32 old = fModifiers;
    fModifiers = modifiers;
    if (ServerWindow* window = fWindows.Find(fWindows.Active())) {
        BMessage changed(B_MODIFIERS_CHANGED);
        changed.AddInt64("when", system_time());
        changed.AddInt32("modifiers", static_cast<int32>(modifiers));
        changed.AddInt32("be:old_modifiers", static_cast<int32>(old));
        WindowStack::Send(*window, changed);
    }
}

void InputRouter::ModifiersChanged(uint32 modifiers)
{
    SetModifiers(modifiers);
}

void InputRouter::KeyEvent(bool down, uint32 rawKey, uint32 modifiers, const std::string& bytes,
    bool repeat)
{
    // Done first, so the active window hears B_MODIFIERS_CHANGED before a key message that carries
    // the new modifiers.
    SetModifiers(modifiers);
    int32 modal = fWindows.ModalWindow();
    ServerWindow* window = fWindows.Find(modal >= 0 ? modal : fWindows.Active());
    if (window == nullptr)
        return;

    std::string text = bytes;
    const key_info* key = key_info_for_raw(rawKey);
    // Bytes from the caller win; the table's US layout fills in only when there are none. A key
    // that yields no bytes either way is sent as unmapped.
    if (text.empty() && key != nullptr)
        text = key_bytes(*key, modifiers);
    uint32 what;
    if (text.empty())
        what = down ? B_UNMAPPED_KEY_DOWN : B_UNMAPPED_KEY_UP;
    else
        what = down ? B_KEY_DOWN : B_KEY_UP;
    BMessage message(what);
    message.AddInt64("when", system_time());
    message.AddInt32("key", static_cast<int32>(rawKey));
    message.AddInt32("modifiers", static_cast<int32>(modifiers));
    if (!text.empty()) {
        message.AddString("bytes", text);
        // One "byte" entry for each UTF-8 byte, so a two-byte character adds two.
        for (char c : text)
            message.AddInt8("byte", static_cast<int8>(c));
        // The character without modifiers: Shift+A has "bytes" of "A" but a raw_char of 'a'. For a
        // key the table lacks, the first byte is used, cast to uint8 so that values above 0x7f do
        // not turn negative.
        message.AddInt32("raw_char", key != nullptr ? key_raw_char(*key)
                                                    : static_cast<uint8>(text[0]));
    }
    if (down) {
        // A fresh press sets the count to 0 and sends no field; the first repeat then carries 1,
        // the next 2.
        if (repeat)
            message.AddInt32("be:key_repeat", ++fRepeats[rawKey]);
        else
            fRepeats[rawKey] = 0;
    } else {
        fRepeats.erase(rawKey);
    }
    WindowStack::Send(*window, message);
}
