#pragma once
// The application hides and shows the pointer, but the pointer belongs to
// the display server, which lives in the interface layer above this one.
// That layer installs its functions here when its display server starts.
// Until then (and in a program without windows) only the state is kept; it
// is handed on when the functions come.

class CursorControl {
public:
    struct Functions {
        void (*setHidden)(bool hidden);
        bool (*isHidden)();
    };

    static void Install(const Functions& functions);
    static void SetHidden(bool hidden);
    static bool IsHidden();
};
