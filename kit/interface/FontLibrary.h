#pragma once
// The program's view of the installed fonts: a fontconfig configuration of
// its own (the system's, plus the program's rule file tamborix-fonts.conf)
// and the faces matched so far, shared by every BFont. Thread-safe; made at
// the first use of a font.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "FontFace.h"
#include "FontFallback.h"

class FontLibrary {
public:
    static FontLibrary& Default();

    // Never null: fontconfig always substitutes some installed face.
    std::shared_ptr<const FontFace> Face(const std::string& family, const std::string& style);
    // That face with the faces standing in for the characters it lacks.
    // Never null.
    std::shared_ptr<const FontFallback> Fallback(const std::string& family, const std::string& style);

    // The rule file that was loaded; empty when none was found.
    const std::string& RulesFile() const { return fRulesFile; }

    // Where the rule file is looked for: next to the executable (and in up
    // to three folders above it, which covers the build tree's test and
    // tool programs), then in the source tree.
    static std::vector<std::string> RuleFileCandidates();

private:
    FontLibrary();
    std::shared_ptr<const FontFallback> Match(const std::string& family, const std::string& style);

    struct ConfigDeleter {
        void operator()(FcConfig* config) const { FcConfigDestroy(config); }
    };
    std::unique_ptr<FcConfig, ConfigDeleter> fConfig;
    std::string fRulesFile;
    std::mutex fLock;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const FontFallback>> fFallbacks;
};
