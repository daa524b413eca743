#pragma once
// A line of black text on the panel's colour, under a demo window's
// buttons: what the last answer or choice was.

#include <string>

#include "View.h"

class ResultLine : public BView {
public:
    ResultLine(BRect frame, const char* name, const std::string& text);

    void SetText(const std::string& text);
    void Draw(BRect updateRect) override;

private:
    std::string fText;
};
