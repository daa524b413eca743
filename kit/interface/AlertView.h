#pragma once
// What an alert shows behind its buttons: the light panel with the darker
// stripe down its left side, the picture of the alert's kind overlapping
// the stripe, and the text, already wrapped into lines.

#include <string>
#include <vector>

#include "Alert.h"
#include "View.h"

class AlertView : public BView {
public:
    static constexpr float kStripeWidth = 30;
    static constexpr float kTextLeft = 55;
    static constexpr float kMargin = 10;
    static constexpr float kTextTop = 12;
    static constexpr float kIconLeft = 18;
    static constexpr float kIconTop = 8;
    static constexpr float kFontSize = 12;

    AlertView(BRect frame, alert_type type);

    void Draw(BRect updateRect) override;

    // Wraps the text to the width given for it and answers the bottom of
    // what the view draws (the text or the picture, whichever is lower).
    float SetText(const std::string& text, float width);
    const std::vector<std::string>& Lines() const { return fLines; }
    float LineHeight() const;

private:
    alert_type fType;
    std::vector<std::string> fLines;
};
