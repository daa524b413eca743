#include "FontLibrary.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "FontconfigPtr.h"

namespace {

constexpr const char* kRulesName = "tamborix-fonts.conf";

std::string Lowercase(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The platform's style names are free text ("Roman", "Bold Italic"); turn
// the words fontconfig understands into weight and slant.
void AddStyle(FcPattern* pattern, const std::string& style)
{
    std::string s = Lowercase(style);
    int weight = FC_WEIGHT_REGULAR;
    if (s.find("bold") != std::string::npos || s.find("heavy") != std::string::npos
        || s.find("black") != std::string::npos)
        weight = FC_WEIGHT_BOLD;
    else if (s.find("light") != std::string::npos)
        weight = FC_WEIGHT_LIGHT;
    else if (s.find("medium") != std::string::npos)
        weight = FC_WEIGHT_MEDIUM;
    int slant = FC_SLANT_ROMAN;
    if (s.find("italic") != std::string::npos)
        slant = FC_SLANT_ITALIC;
    else if (s.find("oblique") != std::string::npos)
        slant = FC_SLANT_OBLIQUE;
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
}

}   // namespace

FontLibrary& FontLibrary::Default()
{
    static FontLibrary* library = new FontLibrary();   // lives as long as the process
    return *library;
}

std::vector<std::string> FontLibrary::RuleFileCandidates()
{
    namespace fs = std::filesystem;
    std::vector<std::string> candidates;
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path dir = exe.parent_path();
        for (int up = 0; up <= 3 && !dir.empty(); up++) {
            candidates.push_back((dir / kRulesName).string());
            candidates.push_back((dir / "fonts" / kRulesName).string());
            if (dir == dir.parent_path())
                break;
            dir = dir.parent_path();
        }
    }
    // This file lives in kit/interface/ of the source tree.
    fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
    candidates.push_back((source / "resources" / "fonts" / kRulesName).string());
    // fontconfig reads relative names from its own folder, not ours.
    for (std::string& candidate : candidates)
        candidate = fs::absolute(candidate, error).lexically_normal().string();
    return candidates;
}

FontLibrary::FontLibrary()
    : fConfig(FcInitLoadConfigAndFonts())
{
    if (!fConfig)
        return;
    std::error_code error;
    for (const std::string& candidate : RuleFileCandidates()) {
        if (!std::filesystem::is_regular_file(candidate, error))
            continue;
        // Asked to complain, fontconfig reports a file it could not read as
        // a failure instead of skipping it.
        if (FcConfigParseAndLoad(fConfig.get(), reinterpret_cast<const FcChar8*>(candidate.c_str()), FcTrue)) {
            fRulesFile = candidate;
            break;
        }
    }
}

std::shared_ptr<const FontFace> FontLibrary::Face(const std::string& family, const std::string& style)
{
    return Fallback(family, style)->Primary();
}

std::shared_ptr<const FontFallback> FontLibrary::Fallback(const std::string& family, const std::string& style)
{
    std::lock_guard<std::mutex> guard(fLock);
    auto key = std::make_pair(family, style);
    auto found = fFallbacks.find(key);
    if (found != fFallbacks.end())
        return found->second;
    std::shared_ptr<const FontFallback> fallback = Match(family, style);
    fFallbacks.emplace(key, fallback);
    return fallback;
}

std::shared_ptr<const FontFallback> FontLibrary::Match(const std::string& family, const std::string& style)
{
    FcPatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    AddStyle(pattern.get(), style);
    FcConfigSubstitute(fConfig.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr matched(FcFontMatch(fConfig.get(), pattern.get(), &result));

    if (!matched) {
        // No font at all: Cairo's built-in toy face still draws something.
        CairoFontFacePtr toy(cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
            CAIRO_FONT_WEIGHT_NORMAL));
        return std::make_shared<const FontFallback>(
            std::make_shared<const FontFace>(std::move(toy), "sans-serif", "Regular", ""));
    }
    FcCharSet* coverage = nullptr;
    FcPatternGetCharSet(matched.get(), FC_CHARSET, 0, &coverage);
    std::shared_ptr<const FontFace> primary = FontFace::FromPattern(matched.get());
    return std::make_shared<const FontFallback>(std::move(primary), coverage, fConfig.get(),
        std::move(pattern));
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes of its own while it parses the system's
// configuration. The leak checker cannot unwind through the library, so it
// is told about the whole library; otherwise every program drawing text
// would fail at exit in sanitizer builds. SDL and the D-Bus library it
// loads for a real display keep allocations of their own to the end in the
// same way. The hook is process-wide, so this one list serves the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libSDL2-2.0.so\n";
}
#endif
