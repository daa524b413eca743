#pragma once
// Reads what `xwd` wrote: an X window dump of a TrueColor or DirectColor
// screen, 3 or 4 bytes a pixel, into 0xAARRGGBB pixels.

#include <string>

#include "TestImage.h"

bool ReadXwdImage(const std::string& path, TestImage* image);
