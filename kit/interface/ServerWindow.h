#pragma once

#include <memory>

#include "Backend.h"
#include "Messenger.h"

class WindowSurface;

// A window as the display server models it: what the backend is told of
// it, where its messages go and the pixels it shows. Guarded by the
// server's model lock, as everything in WindowStack.
struct ServerWindow {
    BackendWindow state;
    BMessenger target;
    std::shared_ptr<WindowSurface> surface;
    bool wantsAllPointer = false;   // a view asked for every pointer event

    bool IsVisible() const { return state.shown && !state.minimized; }
};
