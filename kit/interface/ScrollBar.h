#pragma once
// A scroll bar: an arrow at each end, and between them a thumb whose length
// shows how much of the whole is visible (the proportion) and whose place
// shows the value within the range.
//
// Clicking an arrow moves the value by the small step, clicking the track
// by the large step towards the pointer; dragging the thumb moves it along;
// the mouse wheel over the bar moves three small steps a notch. Every change
// of the value, also by SetValue(), calls ValueChanged(), which passes it to
// the handler given to SetValueChangedHandler.

#include <functional>

#include "View.h"

enum orientation { B_HORIZONTAL, B_VERTICAL };

inline constexpr float B_V_SCROLL_BAR_WIDTH = 14;
inline constexpr float B_H_SCROLL_BAR_HEIGHT = 14;

class BScrollBar : public BView {
public:
    BScrollBar(BRect frame, const char* name, float min, float max, orientation direction,
        uint32 resizingMode = B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT);
    ~BScrollBar() override;

    // Clamped to the range.
    void SetValue(float value);
    float Value() const { return fValue; }
    // A range with max below min is taken as min..min.
    void SetRange(float min, float max);
    void GetRange(float* min, float* max) const;
    // The visible part of the whole, 0..1.
    void SetProportion(float proportion);
    float Proportion() const { return fProportion; }
    void SetSteps(float smallStep, float largeStep);
    void GetSteps(float* smallStep, float* largeStep) const;
    orientation Orientation() const { return fOrientation; }

    virtual void ValueChanged(float newValue);
    void SetValueChangedHandler(std::function<void(float)> handler);

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void MouseUp(BPoint where) override;
    void MessageReceived(BMessage* message) override;

    // Where the thumb lies now, in view coordinates (for the tests too).
    BRect ThumbFrame() const;

private:
    float Along(BPoint point) const;
    float Length() const;
    float Thickness() const;
    float TrackStart() const;
    float TrackLength() const;
    float ThumbLength() const;
    BRect Span(float start, float end) const;
    void DrawArrow(BRect box, bool towardsStart);
    void DrawThumb(BRect thumb);

    float fMin;
    float fMax;
    float fValue;
    float fProportion = 0;
    float fSmallStep = 1;
    float fLargeStep = 10;
    orientation fOrientation;
    std::function<void(float)> fHandler;

    bool fDraggingThumb = false;
    float fGrabOffset = 0;   // the pointer's distance from the thumb's start
};
