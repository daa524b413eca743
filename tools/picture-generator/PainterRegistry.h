#pragma once
// Which function draws which picture. A painter draws into a canvas of the
// picture's catalogue size and may rely on nothing else being there.

#include "Canvas.h"

#include <functional>
#include <map>
#include <string>

using Painter = std::function<void(Canvas&)>;

class PainterRegistry {
public:
    // Every picture group adds its painters here.
    static PainterRegistry WithAllPictures();

    void Add(const std::string& name, Painter painter);
    // Null when no painter draws that picture.
    const Painter* Find(const std::string& name) const;

private:
    std::map<std::string, Painter> fPainters;
};
