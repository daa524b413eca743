# Turns the file INPUT into OUTPUT, a C++ source that defines the byte array
# SYMBOL (followed by one zero byte) and SYMBOL_size. Run by tbx_add_resources.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.part
"// Built from ${INPUT} by tbx_add_resources.
#include <cstddef>

extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}_size;
alignas(16) const unsigned char ${SYMBOL}[] = {
    ${bytes}0x00
};
const std::size_t ${SYMBOL}_size = ${size};
")
file(RENAME ${OUTPUT}.part ${OUTPUT})
