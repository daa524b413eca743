/*
 * Splits text at its newlines into paragraphs, then fills each line with as many words as the
 * font's measured width allows. Wrap() hands each paragraph to WrapParagraph(), which turns to
 * BreakWord() only for a word too wide for a line of its own. All three append to the same list,
 * in reading order.
 */
#include "TextWrapper.h"

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Needs `at` to lie before the end of the text.
size_t NextCharacter(const std::string& text, size_t at)
{
    at++;
    while (at < text.size() && IsContinuationByte(text[at]))
        at++;
    return at;
}

}   // namespace

std::vector<std::string> TextWrapper::Wrap(const BFont& font, const std::string& text,
    float width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        WrapParagraph(font, text.substr(start, end == std::string::npos ? end : end - start),
            width, &lines);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void TextWrapper::WrapParagraph(const BFont& font, const std::string& paragraph, float width,
    std::vector<std::string>* lines)
{
    std::string line;
    bool placed = false;         // anything of the paragraph is on `line` or above
    bool continuation = false;   // `line` follows a break
    size_t start = 0;
    for (;;) {
        size_t end = paragraph.find(' ', start);
        bool last = end == std::string::npos;
        std::string word = paragraph.substr(start, last ? std::string::npos : end - start);
        start = end + 1;
        // Two spaces in a row give an empty word between them; right after a break it is skipped,
        // so the new line does not start with a space.
        if (!(continuation && line.empty() && word.empty())) {
            // Spaces that open a paragraph are kept: " a" splits into "" and "a", and the second
            // finds something placed, so it becomes " a" again.
            std::string candidate = line.empty() && (continuation || !placed) ? word : line + " " + word;
            placed = true;
            if (font.StringWidth(candidate.c_str()) <= width) {
                line = candidate;
            } else {
                // A first word that is too wide has no line before it, and must not leave an empty
                // one.
                if (!line.empty())
                    lines->push_back(line);
                line.clear();
                continuation = true;
                if (font.StringWidth(word.c_str()) > width)
                    BreakWord(font, &word, width, lines);
                line = word;
            }
        }
        if (last)
            break;
    }
    // Added even when empty, which is how an empty paragraph becomes an empty line.
    lines->push_back(line);
}

void TextWrapper::BreakWord(const BFont& font, std::string* word, float width,
    std::vector<std::string>* lines)
{
    while (font.StringWidth(word->c_str()) > width) {
        // At least one character per line, however narrow the width.
        size_t cut = NextCharacter(*word, 0);
        while (cut < word->size()) {
            size_t next = NextCharacter(*word, cut);
            if (font.StringWidth(word->substr(0, next).c_str()) > width)
                break;
            cut = next;
        }
        // A last character wider than the line stays in `word`: at width 0, "abc" gives the lines
        // "a" and "b" and leaves "c".
        if (cut >= word->size())
            break;
        lines->push_back(word->substr(0, cut));
        word->erase(0, cut);
    }
}
