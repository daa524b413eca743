/*
 * Turns what the desktop says about its resolution into a whole scale from 1 to 3. For X11,
 * OfX11Desktop looks at the environment first and opens a connection through XLibrary only when
 * that gives nothing; ParseXftDpi and ScaleForDpi then make a scale of the resource text. For an
 * SDL window, OfSdlWindow fetches two sizes and FromSizes divides them. The parsers return nothing
 * for unusable text, so the caller can go on to the next source, with 1 as the last resort.
 */
#include "DisplayScale.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

std::string_view Trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// libX11, loaded at run time so that the program also runs without it.
class XLibrary {
public:
    XLibrary() : fHandle(dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) {}
    ~XLibrary()
    {
        if (fHandle != nullptr)
            dlclose(fHandle);
    }
    XLibrary(const XLibrary&) = delete;
    XLibrary& operator=(const XLibrary&) = delete;

    std::optional<std::string> ResourceManager(const char* displayName) const
    {
        // decltype takes the types from the Xlib headers without making the program link to the
        // library.
        auto open = Function<decltype(&XOpenDisplay)>("XOpenDisplay");
        auto close = Function<decltype(&XCloseDisplay)>("XCloseDisplay");
        auto resources = Function<decltype(&XResourceManagerString)>("XResourceManagerString");
        if (open == nullptr || close == nullptr || resources == nullptr)
            return std::nullopt;
        Display* display = open(displayName);
        if (display == nullptr)
            return std::nullopt;
        std::optional<std::string> text;
        // Xlib reads the property when the connection opens; the string
        // belongs to the connection.
        if (const char* database = resources(display))
            text = database;
        // Has to come after the copy into text, since closing frees the database string.
        close(display);
        return text;
    }

private:
    template <typename F>
    F Function(const char* name) const
    {
        return fHandle != nullptr ? reinterpret_cast<F>(dlsym(fHandle, name)) : nullptr;
    }

    void* fHandle;
};

}   // namespace

std::optional<int32> DisplayScale::ParseGdkScale(const char* value)
{
    if (value == nullptr)
        return std::nullopt;
    const std::string_view text = Trimmed(value);
    if (text.empty() || !std::all_of(text.begin(), text.end(),
            [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Leading zeros aside, more digits than the largest scale has mean a
    // number above it, however long.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // For "000" find_first_not_of gives npos; capping it at the size keeps substr from throwing
    // and leaves an empty view.
    if (digits.empty())
        return std::nullopt;   // zero
    if (digits.size() > 1)
        return kMaxScale;
    // One digit from 1 to 9 is left: "2" gives 2, "007" gives 3.
    return std::min<int32>(digits[0] - '0', kMaxScale);
}

std::optional<double> DisplayScale::ParseXftDpi(std::string_view resources)
{
    std::optional<double> dpi;
    while (!resources.empty()) {
        const size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        // A last line without a newline has end equal to the size; the cap then empties the view
        // and ends the loop.
        resources.remove_prefix(std::min(end + 1, resources.size()));
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        const std::string_view value = Trimmed(line.substr(colon + 1));
        double number = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(),
            number);
        // The number must fill the whole value, so "96dpi" is refused, and isfinite refuses "inf"
        // and "nan", which from_chars accepts. A bad entry also clears an earlier good one,
        // because the last entry counts.
        if (error == std::errc() && rest == value.data() + value.size() && std::isfinite(number)
            && number > 0)
            dpi = number;
        else
            dpi.reset();
    }
    return dpi;
}

int32 DisplayScale::ScaleForDpi(double dpi)
{
    // The higher limit is tested first, since 240 also passes the lower one: 250 gives 3, 144
    // gives 2, 143 gives 1.
    if (dpi >= kTripleDpi)
        return 3;
    if (dpi >= kDoubleDpi)
        return 2;
    return 1;
}

int32 DisplayScale::ForX11(const char* gdkScale, const char* resourceManager)
{
    if (std::optional<int32> scale = ParseGdkScale(gdkScale))
        return *scale;
    if (resourceManager != nullptr) {
        if (std::optional<double> dpi = ParseXftDpi(resourceManager))
            return ScaleForDpi(*dpi);
    }
    return 1;
}

int32 DisplayScale::FromSizes(int windowWidth, int windowHeight, int pixelWidth,
    int pixelHeight)
{
    double ratio = 0;
    if (windowWidth > 0 && pixelWidth > 0)
        ratio = double(pixelWidth) / windowWidth;
    else if (windowHeight > 0 && pixelHeight > 0)
        ratio = double(pixelHeight) / windowHeight;
    // Still 0 when neither pair of sizes was usable. The height is used only when the widths are
    // not.
    if (!(ratio > 0))
        return 1;
    // 800 units over 1200 pixels is 1.5 and rounds to 2; 1000 over 1250 is 1.25 and rounds to 1; a
    // ratio of 4 is cut to 3.
    return std::clamp<int32>(static_cast<int32>(std::lround(ratio)), 1, kMaxScale);
}

int32 DisplayScale::OfX11Desktop(const char* displayName)
{
    const char* gdkScale = std::getenv("GDK_SCALE");
    if (std::optional<int32> scale = ParseGdkScale(gdkScale))
        return *scale;
    const std::optional<std::string> resources = QueryResourceManager(displayName);
    // GDK_SCALE has already failed to parse, so null is passed in its place.
    return ForX11(nullptr, resources ? resources->c_str() : nullptr);
}

std::optional<std::string> DisplayScale::QueryResourceManager(const char* displayName)
{
    // The library is unloaded on return; the result is a string of its own and outlives it.
    const XLibrary library;
    return library.ResourceManager(displayName);
}

int32 DisplayScale::OfSdlWindow(uint32 windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr)
        return 1;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
#else
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
#endif
    return FromSizes(width, height, pixelWidth, pixelHeight);
}
