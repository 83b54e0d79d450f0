#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <span>

#include "payload/ActivityPayload.h"
#include "platform/LocalTime.h"

using zv::payload::ActivityPayload;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A fixed zone keeps runs reproducible wherever the corpus is replayed.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ActivityPayload::Decoded decoded = ActivityPayload::decode(std::span(data, size));
    if (!decoded.ok()) {
        if (!decoded.records.empty()) std::abort();
        return 0;
    }
    if (decoded.records.empty()) std::abort();

    // The payload cannot carry years past 9999, which a late run start plus its slots can reach.
    for (const auto& record : decoded.records) {
        if (zv::platform::breakDown(record.caseDate).year > 9999) return 0;
    }
    // Decoded quantities stay below the truncation limit, so they survive another trip unchanged.
    const ActivityPayload::Decoded again = ActivityPayload::decode(ActivityPayload::encode(decoded.records));
    if (!again.ok() || again.records.size() != decoded.records.size()) std::abort();
    for (std::size_t i = 0; i < again.records.size(); ++i) {
        const auto& a = decoded.records[i];
        const auto& b = again.records[i];
        if (a.steps != b.steps || a.calorie != b.calorie || a.distance != b.distance) std::abort();
    }
    return 0;
}
