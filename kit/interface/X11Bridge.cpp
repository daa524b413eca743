/*
 * Loads Xlib at run time and sends a few requests over a private display connection. The
 * constructor either completes every step (library, functions, connection, error handler) or
 * leaves fLibrary null, and each public call tests that through IsOpen() before touching X. Both
 * desktop queries go through Library::Cardinal(). Calls that only send something flush at the end,
 * because Xlib buffers requests and no event loop here would push them out.
 */
#include "X11Bridge.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>

namespace {

// Xlib's own handler ends the program on any error. Windows come and go
// while requests for them are on their way (SDL wakes its event loop by
// sending an event to a window another thread may just have destroyed); such
// a request failing is harmless and must not end the program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

}   // namespace

// Owns the library handle and the connection. The function pointers take their types from the Xlib
// headers through decltype, so calls stay type-checked although nothing links against libX11.
struct X11Bridge::Library {
    void* handle = nullptr;
    Display* display = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XGetPointerMapping) getPointerMapping = nullptr;
    decltype(&XBell) bell = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XAllocSizeHints) allocSizeHints = nullptr;
    decltype(&XGetWMNormalHints) getNormalHints = nullptr;
    decltype(&XSetWMNormalHints) setNormalHints = nullptr;

    ~Library()
    {
        // The connection must close first, since closeDisplay points into the library that dlclose
        // may unmap. After a partial load display is still null, so a missing closeDisplay is not
        // called.
        if (display != nullptr)
            closeDisplay(display);
        if (handle != nullptr)
            dlclose(handle);
    }

    template <typename F>
    bool Load(F* function, const char* name)
    {
        *function = reinterpret_cast<F>(dlsym(handle, name));
        return *function != nullptr;
    }

    bool LoadAll()
    {
        return Load(&openDisplay, "XOpenDisplay") && Load(&closeDisplay, "XCloseDisplay")
            && Load(&getPointerMapping, "XGetPointerMapping") && Load(&bell, "XBell")
            && Load(&flush, "XFlush") && Load(&internAtom, "XInternAtom")
            && Load(&getWindowProperty, "XGetWindowProperty") && Load(&sendEvent, "XSendEvent")
            && Load(&free, "XFree") && Load(&setErrorHandler, "XSetErrorHandler")
            && Load(&allocSizeHints, "XAllocSizeHints")
            && Load(&getNormalHints, "XGetWMNormalHints")
            && Load(&setNormalHints, "XSetWMNormalHints");
    }

    // A CARDINAL property of a window, -1 when it is missing.
    int64 Cardinal(Window window, const char* name)
    {
        // True asks only for an existing atom: if nobody on the server has used the name, no
        // window can have the property. Should the window be gone, IgnoreXError lets the request
        // return a failure, and value stays -1.
        Atom property = internAtom(display, name, True);
        if (property == None)
            return -1;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        int64 value = -1;
        if (getWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                &count, &after, &data)
                == Success
            && data != nullptr) {
            // Xlib hands out format 32 items as unsigned longs, which are 8 bytes on 64-bit Linux,
            // so the mask keeps the 32 bits that count. "All desktops" therefore comes back as
            // 4294967295 and cannot be confused with -1.
            if (type == XA_CARDINAL && format == 32 && count == 1)
                value = static_cast<int64>(*reinterpret_cast<unsigned long*>(data) & 0xffffffffu);
            free(data);
        }
        return value;
    }
};

X11Bridge::X11Bridge()
{
    auto library = std::make_unique<Library>();
    library->handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    // An early return destroys the local library, which undoes whatever was opened so far.
    if (library->handle == nullptr || !library->LoadAll())
        return;
    library->display = library->openDisplay(nullptr);
    if (library->display == nullptr)
        return;
    // For every connection of the process, SDL's included.
    library->setErrorHandler(IgnoreXError);
    fLibrary = std::move(library);
}

// Defined here, where Library is complete, as unique_ptr needs to delete it.
X11Bridge::~X11Bridge() = default;

bool X11Bridge::IsOpen() const
{
    return fLibrary != nullptr;
}

bool X11Bridge::PointerMapping(uint8 logical[3])
{
    if (!IsOpen())
        return false;
    // Entry i holds the logical button of physical button i + 1; a mapping with left and right
    // swapped starts 3, 2, 1. The count returned is the pointer's number of buttons, so below 3
    // the array would not be filled far enough to copy.
    unsigned char map[32];
    int count = fLibrary->getPointerMapping(fLibrary->display, map, sizeof(map));
    if (count < 3)
        return false;
    std::memcpy(logical, map, 3);
    return true;
}

void X11Bridge::Bell()
{
    if (!IsOpen())
        return;
    // 0 rings at the user's configured base volume.
    fLibrary->bell(fLibrary->display, 0);
    fLibrary->flush(fLibrary->display);
}

int64 X11Bridge::CurrentDesktop()
{
    if (!IsOpen())
        return -1;
    return fLibrary->Cardinal(DefaultRootWindow(fLibrary->display), "_NET_CURRENT_DESKTOP");
}

int64 X11Bridge::WindowDesktop(unsigned long window)
{
    if (!IsOpen())
        return -1;
    return fLibrary->Cardinal(window, "_NET_WM_DESKTOP");
}

void X11Bridge::SetWindowDesktop(unsigned long window, int64 desktop)
{
    if (!IsOpen())
        return;
    Display* display = fLibrary->display;
    // A request to the window manager, which moves the window: it goes to the root window with the
    // substructure masks that the manager listens on.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = fLibrary->internAtom(display, "_NET_WM_DESKTOP", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(desktop);
    event.xclient.data.l[1] = 1;   // the source: an application
    fLibrary->sendEvent(display, DefaultRootWindow(display), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &event);
    fLibrary->flush(display);
}

void X11Bridge::SetResizeSteps(unsigned long window, int32 widthStep, int32 heightStep,
    int32 baseWidth, int32 baseHeight)
{
    if (!IsOpen())
        return;
    Display* display = fLibrary->display;
    XSizeHints* hints = fLibrary->allocSizeHints();
    if (hints == nullptr)
        return;
    long supplied = 0;
    // Setting the hints replaces the whole property, so the present ones are read first and only
    // base and step change. Without any, the flags start empty.
    if (fLibrary->getNormalHints(display, window, hints, &supplied) == 0)
        hints->flags = 0;
    hints->flags |= PBaseSize | PResizeInc;
    // With a base width of 4 and a step of 8, the widths offered are 4, 12, 20 and so on.
    hints->base_width = baseWidth;
    hints->base_height = baseHeight;
    hints->width_inc = widthStep;
    hints->height_inc = heightStep;
    fLibrary->setNormalHints(display, window, hints);
    fLibrary->free(hints);
    fLibrary->flush(display);
}
