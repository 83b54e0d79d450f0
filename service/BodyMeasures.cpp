/*
 * Reads and writes decimal measures as integer tenths and maps heights to default step lengths.
 * parseTenths is the strict reader that optionalTenths applies to request parameters, and
 * formatTenths writes the range bounds in its refusal text.
 */
#include "BodyMeasures.h"

#include <cmath>

#include "ApiError.h"

namespace zv::service {
namespace {

// More whole digits than any body measure needs, few enough that tenths never overflow.
constexpr std::size_t kMaxWholeDigits = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int64_t> parseTenths(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Whole part capped at six digits: at most 999999 × 10 + 9, far within int64. A leading point
    // (".5"), a trailing one ("65."), a sign or a comma all give nothing.
    if (whole.empty() || whole.size() > kMaxWholeDigits) return std::nullopt;
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
    std::int64_t tenths = 0;
    for (char c : whole) {
        if (!isDigit(c)) return std::nullopt;
        tenths = tenths * 10 + (c - '0');
    }
    // Digits after the first are checked but dropped: "65.55" gives 65 × 10 + 5 = 655.
    for (char c : fraction) {
        if (!isDigit(c)) return std::nullopt;
    }
    return tenths * 10 + (fraction.empty() ? 0 : fraction.front() - '0');
}

std::string formatTenths(std::int64_t tenths) {
    const std::string whole = std::to_string(tenths / 10);
    // 655 gives "65.5" and 650 gives "65", so range bounds read like values a member would type.
    return tenths % 10 == 0 ? whole : whole + "." + std::to_string(tenths % 10);
}

std::optional<std::int64_t> optionalTenths(const OperationContext& c, const std::string& key,
                                           std::int64_t minTenths, std::int64_t maxTenths) {
    const auto text = c.optional(key);
    if (!text || text->empty()) return std::nullopt;
    const auto tenths = parseTenths(*text);
    // With the height bounds, text out of range or unreadable is refused with "must be a number
    // from 50 to 250".
    if (!tenths || *tenths < minTenths || *tenths > maxTenths) {
        throw ApiError(ErrorCode::BadRequest, "parameter " + key + " must be a number from " + formatTenths(minTenths) +
                                                  " to " + formatTenths(maxTenths));
    }
    return tenths;
}

StepLengths stepLengthsFor(std::int64_t heightCm) {
    // Zero or a negative height keeps the struct's defaults of 70 and 90.
    if (heightCm <= 0) return {};
    const auto share = [heightCm](double factor) { return static_cast<std::int64_t>(std::lround(factor * static_cast<double>(heightCm))); };
    // Walking step is 41.5 % of height and running step half of it, rounded: 180 cm gives
    // lround(74.7) = 75 and 90.
    return {share(0.415), share(0.5)};
}

}  // namespace zv::service
