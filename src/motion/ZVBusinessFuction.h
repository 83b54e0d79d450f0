#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/ADByMins.h"
#include "data/ZVProfile.h"
#include "platform/Date.h"

namespace zv::data {
class ZVDataModel;
}

namespace zv::motion {

// Goal progress over the live meters and the stored week, and the upload payload of the
// stored activity records.
class ZVBusinessFuction {
public:
    // Today's progress toward the profile's day goal; 1.0 is the goal reached. A goal that
    // is not positive gives 0.
    static float checkdayTarget(const data::ZVProfile& profile);
    // This week's progress, plus the share the service already counts as finished.
    static float checkweekTarget(const data::ZVProfile& profile);

    // The payload of the records since the current profile's last upload, up to now;
    // nothing when there is none.
    static std::optional<std::vector<std::uint8_t>> assembleUploadData();
    // The payload of the stored records with caseDate in [from, to]; nothing when there is none.
    static std::optional<std::vector<std::uint8_t>> assembleUploadData(data::ZVDataModel& store, platform::Date from,
                                                                       platform::Date to);
    // The stored records with caseDate in [from, to], oldest first.
    static std::vector<data::ADByMins> recordsInRange(data::ZVDataModel& store, platform::Date from,
                                                      platform::Date to);
};

// Earlier records first; records of the same moment keep their order.
bool compareAdminsByTimestamp(const data::ADByMins& a, const data::ADByMins& b);

}  // namespace zv::motion
