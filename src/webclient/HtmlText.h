#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zv::webclient {

// A named character reference, ampersand and semicolon included, and the UTF-16 code unit
// it stands for.
struct HTMLEscapeMap {
    std::string_view escapeSequence;
    char16_t uchar;
};

// The character entity references of HTML 4.01 (Latin-1, symbols and Greek, special
// characters) and "&apos;". The longest reference is "&thetasym;", ten characters.
extern const std::array<HTMLEscapeMap, 253> gAsciiHTMLEscapeMap;

// The HTML-flavoured text of statuses, comments and messages as one line of plain text:
// tags and comments vanish, closing block tags and runs of white space become one space,
// and character references are decoded. Works on UTF-8; other bytes pass through.
std::string stringByConvertingHTMLToPlainText(std::string_view html);

std::string stringByDecodingHTMLEntities(std::string_view text);

// Replaces the named references of the table and numeric references (decimal or hex) to
// characters from U+0001 to U+FFFE. References of fewer than 4 or more than 10 characters,
// unknown names and references that would encode a lone surrogate stay as they are.
std::string gtm_stringByUnescapingFromHTML(std::string_view text);

}  // namespace zv::webclient
