#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "webclient/HtmlText.h"

using namespace zv::webclient;

namespace {

bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length;
        char32_t value;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2, value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, value = c & 0x07;
        } else {
            return false;
        }
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            value = (value << 6) | (d & 0x3F);
        }
        if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (length == 4 && (value < 0x10000 || value > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

// Conversion and decoding only ever shorten the text (a tag, a run of white space or a
// reference becomes at most its own length), keep valid UTF-8 valid, and leave text
// without "&" to decoding untouched.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool utf8 = isUtf8(text);
    const std::string plain = stringByConvertingHTMLToPlainText(text);
    const std::string decoded = gtm_stringByUnescapingFromHTML(text);
    if (plain.size() > text.size() || decoded.size() > text.size()) std::abort();
    if (utf8 && (!isUtf8(plain) || !isUtf8(decoded))) std::abort();
    if (text.find('&') == std::string_view::npos && decoded != text) std::abort();
    return 0;
}
