#include <span>

#include "Answer.h"
#include "ApiError.h"
#include "Operations.h"
#include "payload/ActivityPayload.h"
#include "platform/Log.h"

namespace zv::service {
namespace {

constexpr std::size_t kMaxDeviceIdBytes = 128;
constexpr std::int64_t kMsPerMinute = 60 * 1000;
constexpr std::int64_t kDecimetresPerMetre = 10;

std::int64_t msOf(platform::Date date) { return date.time_since_epoch().count(); }

// Stores the ten-minute records of a payload. A slot already stored keeps its first upload:
// the handset resends a slot only after a lost answer, with the same closed values, so a
// resend never rewrites history.
std::string upload(OperationContext& c) {
    const std::int64_t id = c.member();
    const std::string& device = c.required("productid");
    if (device.size() > kMaxDeviceIdBytes) throw ApiError(ErrorCode::BadRequest, "the product id is too long");
    const auto& file = c.parameters().upload;
    if (!file) throw ApiError(ErrorCode::BadRequest, "the upload has no field thefile");
    const auto decoded = payload::ActivityPayload::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(file->data()), file->size()));
    if (!decoded.ok()) {
        // The app shows success whatever the answer says: the log is the only trace.
        platform::logf("upload of member %lld refused: %s", static_cast<long long>(id), decoded.error.c_str());
        throw ApiError(ErrorCode::BadPayload, "the activity upload cannot be read");
    }

    std::int64_t stored = 0;
    Transaction transaction(c.db());
    for (const payload::ActivityRecord& record : decoded.records) {
        stored += c.db().execute(
            "INSERT INTO activity (member_id, slot_minute, device_id, steps, calories, distance) "
            "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (member_id, slot_minute) DO NOTHING",
            {id, msOf(record.caseDate) / kMsPerMinute, device, std::int64_t{record.steps},
             std::int64_t{record.calorie}, std::int64_t{record.distance / kDecimetresPerMetre}});
    }
    transaction.commit();

    XmlWriter answer = Answer::ok();
    answer.element("records", static_cast<long long>(decoded.records.size()));
    answer.element("stored", stored);
    answer.element("first_time", answerTime(msOf(decoded.records.front().caseDate)));
    answer.element("last_time", answerTime(msOf(decoded.records.back().caseDate)));
    return answer.finish();
}

}  // namespace

void addUploadOperations(ServiceApi& api) { api.add("zelvan.member.upload", upload); }

}  // namespace zv::service
