/*
 * Looks up a field of a parsed item and converts its text. Each numeric reader treats a missing
 * key like unreadable text, giving 0 or nothing.
 */
#include "webclient/ItemFields.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zv::webclient {

std::optional<std::string> ItemFields::text(const std::string& key) const {
    const auto found = item_.find(key);
    if (found == item_.end()) return std::nullopt;
    return found->second;
}

std::int64_t ItemFields::integer(const std::string& key) const {
    const auto found = item_.find(key);
    if (found == item_.end()) return 0;
    // Skips white space and one sign, then reads digits up to the first non-digit: "  -42kg" gives
    // -42, "kg" gives 0.
    const char* p = found->second.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        const int digit = *p - '0';
        // An absurd number saturates rather than wrapping into a wrong one.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    // A saturated negative number gives minus the maximum, not the type's minimum.
    return negative ? -value : value;
}

double ItemFields::leadingNumber(const std::string& key) const {
    const auto found = item_.find(key);
    if (found == item_.end()) return 0;
    // strtod reads the longest number it can from the start. Infinities, NaN and overflowing text
    // such as "1e999" all become 0.
    const double value = std::strtod(found->second.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

std::optional<double> ItemFields::number(const std::string& key) const {
    const auto found = item_.find(key);
    if (found == item_.end() || found->second.empty()) return std::nullopt;
    const char* start = found->second.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(start, &end);
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    // Only white space may follow the number: " 12 " gives 12, "12kg" gives nothing.
    if (end == start || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace zv::webclient
