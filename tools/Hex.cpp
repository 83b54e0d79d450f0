/*
 * Turns bytes into lowercase hex text and parses hex text back into bytes, allowing white space
 * only between byte pairs.
 */
#include "Hex.h"

namespace zv::tool {
namespace {
int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
}  // namespace

std::string toHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // The high nibble comes first, so 0x3C becomes "3c".
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        // White space is skipped only between pairs. "0a 1b" gives two bytes, while "0 a" fails
        // because the space after a half byte is not a digit.
        if (isSpace(c) && high < 0) continue;
        const int d = digit(c);
        if (d < 0) return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    // An odd number of digits fails, while empty text gives an empty vector.
    if (high >= 0) return std::nullopt;
    return bytes;
}

}  // namespace zv::tool
