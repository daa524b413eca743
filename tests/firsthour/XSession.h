#pragma once
// A user's hands and eyes on a real X server: pointer and keys through the
// XTEST extension (xdotool), the screen read back through xwd, windows found
// by their titles. Every call waits for the tool it runs, bounded.

#include <string>
#include <vector>

#include "Rect.h"
#include "TestImage.h"
#include "TempDirectory.h"

class XSession {
public:
    explicit XSession(std::string display);

    static bool ToolsInstalled();

    // The pointer, in screen coordinates.
    bool MoveTo(BPoint where);
    bool Press(int button = 1);
    bool Release(int button = 1);
    bool Click(BPoint where, int button = 1);
    // Press, move there in steps as a hand does, release.
    bool Drag(BPoint from, BPoint to, int steps = 12, int button = 1);
    // A key combination in xdotool's words ("Return", "ctrl+s", "Escape").
    bool Key(const std::string& combination);
    // A knob's drag: pressed at the knob, then moved by `dy` in steps of at
    // most 5 pixels relative to wherever the program holds the pointer,
    // with Shift held when asked.
    bool KnobDrag(BPoint knob, int dy, bool shift);
    // Moves a window as a window manager would.
    bool MoveWindow(const std::string& titlePattern, BPoint where);
    bool Type(const std::string& text);

    // The whole screen.
    bool Screenshot(TestImage* image);
    bool SaveScreenshot(const std::string& pngPath);
    // The frame of the first shown window whose title matches the regular
    // expression; false when there is none.
    bool WindowFrame(const std::string& titlePattern, BRect* frame);
    // The frames of all shown windows whose titles match.
    std::vector<BRect> WindowFrames(const std::string& titlePattern);
    bool WaitForWindow(const std::string& titlePattern, BRect* frame, int timeoutMs);
    // The title of that window, or empty.
    std::string WindowTitle(const std::string& titlePattern);

private:
    bool Run(const std::vector<std::string>& arguments, std::string* output = nullptr);

    std::string fDisplay;
    TempDirectory fDirectory;
};
