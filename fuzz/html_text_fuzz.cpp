#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Utf8.h"
#include "webclient/HtmlText.h"

using namespace zv::webclient;

// Conversion and decoding only ever shorten the text (a tag, a run of white space or a
// reference becomes at most its own length), keep valid UTF-8 valid, and leave text
// without "&" to decoding untouched.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool utf8 = zv::platform::isValidUtf8(text);
    const std::string plain = stringByConvertingHTMLToPlainText(text);
    const std::string decoded = gtm_stringByUnescapingFromHTML(text);
    if (plain.size() > text.size() || decoded.size() > text.size()) std::abort();
    if (utf8 && (!zv::platform::isValidUtf8(plain) || !zv::platform::isValidUtf8(decoded))) std::abort();
    if (text.find('&') == std::string_view::npos && decoded != text) std::abort();
    return 0;
}
