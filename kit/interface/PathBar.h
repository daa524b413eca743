#pragma once
// The path of a file panel's folder as a row of buttons, one per folder
// from the root down to the current one. Clicking one sends the control's
// message with "path" (string) set to that folder. A path too long for the
// bar loses its first folders behind a "…" button, which stands for the
// last of those left out.

#include <string>
#include <vector>

#include "Control.h"

class PathBar : public BControl {
public:
    static constexpr float kFontSize = 12;

    PathBar(BRect frame, const char* name, BMessage* message);
    ~PathBar() override;

    void SetPath(const std::string& path);
    const std::string& Path() const { return fPath; }

    struct Segment {
        std::string label;
        std::string path;   // what clicking it goes to
        BRect frame;        // in view coordinates
    };
    // The buttons as they are drawn now.
    std::vector<Segment> Segments() const;

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void FrameResized(float newWidth, float newHeight) override;

private:
    std::vector<Segment> AllSegments() const;
    float SegmentWidth(const std::string& label) const;
    void DrawSegment(const Segment& segment, bool current, bool pressed);
    void DrawSeparator(float left);

    std::string fPath;
    int32 fPressed = -1;
};
