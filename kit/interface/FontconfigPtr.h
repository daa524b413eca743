#pragma once
// Owning handles for fontconfig objects: each releases its object with the
// matching fontconfig destroy function when it goes out of scope.

#include <memory>

#include <fontconfig/fontconfig.h>

struct FontconfigDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcCharSet* p) const { FcCharSetDestroy(p); }
    void operator()(FcFontSet* p) const { FcFontSetDestroy(p); }
};

using FcPatternPtr = std::unique_ptr<FcPattern, FontconfigDeleter>;
using FcCharSetPtr = std::unique_ptr<FcCharSet, FontconfigDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FontconfigDeleter>;
