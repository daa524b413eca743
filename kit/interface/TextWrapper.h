#pragma once
// Breaks UTF-8 text into the lines that fit a width in a font, as a
// paragraph of a dialog shows it: at spaces where it can, inside a word
// only when the word alone is wider than the line (then between whole
// characters). Every "\n" starts a new line, so "\n\n" leaves an empty one.
// Spaces at a break are dropped; a line never starts with one that was
// a break.

#include <string>
#include <vector>

#include "Font.h"

class TextWrapper {
public:
    static std::vector<std::string> Wrap(const BFont& font, const std::string& text, float width);

private:
    static void WrapParagraph(const BFont& font, const std::string& paragraph, float width,
        std::vector<std::string>* lines);
    // Appends full lines of the word's leading characters and leaves in
    // `word` the rest, which fits.
    static void BreakWord(const BFont& font, std::string* word, float width,
        std::vector<std::string>* lines);
};
