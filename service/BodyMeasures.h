#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "OperationContext.h"

namespace zv::service {

// Heights, weights and step lengths as members give them, and the ranges a person's fit in.
inline constexpr std::int64_t kMinHeightTenths = 500, kMaxHeightTenths = 2500;  // 50 to 250 cm
inline constexpr std::int64_t kMinWeightTenths = 200, kMaxWeightTenths = 3000;  // 20 to 300 kg
inline constexpr std::int64_t kMinStepCm = 20, kMaxStepCm = 200;

// Decimal text ("65", "65.5", "65.55") in tenths, further digits cut off as the app cuts
// them; nothing for any other text.
std::optional<std::int64_t> parseTenths(std::string_view text);
// "65" or "65.5": decimal text that the app reads back to the same tenths.
std::string formatTenths(std::int64_t tenths);

// An optional parameter in tenths within [minTenths, maxTenths]; ApiError(BadRequest)
// naming the key for other text. Empty reads as absent, as for every optional number.
std::optional<std::int64_t> optionalTenths(const OperationContext& c, const std::string& key,
                                           std::int64_t minTenths, std::int64_t maxTenths);

struct StepLengths {
    std::int64_t walk = 70;  // cm
    std::int64_t run = 90;
};
// Lengths that suit a height in cm; the defaults when the height is unknown (0).
StepLengths stepLengthsFor(std::int64_t heightCm);

}  // namespace zv::service
