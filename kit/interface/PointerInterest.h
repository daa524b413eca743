#pragma once
// What one view asked to hear of the pointer: its persistent event mask
// (SetEventMask) and the mask that lasts until all buttons are released
// (SetMouseEventMask), and whether the pointer was inside the view at the
// last move it was told about. The window's PointerRouter reads and ends
// them; the view only sets them.

#include "SupportDefs.h"

class PointerInterest {
public:
    void SetEventMask(uint32 mask, uint32 options);
    void SetMouseEventMask(uint32 mask, uint32 options);
    uint32 EventMask() const { return fEventMask; }

    // Gets every move and the release, wherever the pointer is.
    bool WantsAllPointer() const;
    // Gets every press (only the persistent mask asks for presses).
    bool WantsAllPresses() const;
    // Holds the release for itself until the buttons are up.
    bool CapturesRelease() const;
    // Holds the keys back from the focus view while the buttons are down.
    bool SuspendsFocus() const;

    // Ends the mask of the held buttons; answers whether there was one.
    bool EndMouseMask();
    // Ends the keys' suspension only; answers whether it was on.
    bool EndFocusSuspension();

    bool Inside() const { return fInside; }
    void SetInside(bool inside) { fInside = inside; }

    // What a view leaving its window gives up.
    void Detached();

private:
    uint32 fEventMask = 0;
    uint32 fEventOptions = 0;
    uint32 fMouseMask = 0;
    uint32 fMouseOptions = 0;
    bool fInside = false;
};
