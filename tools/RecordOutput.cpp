/*
 * Shared pieces for the record commands: dates as local-time text, strict parsing of date options
 * with the option's name in any error, and records printed either as JSON or as a fixed-width
 * table with totals. The same recordJson object serves every JSON output, so all of them name
 * fields alike.
 */
#include "RecordOutput.h"

#include <cstdio>

#include "Json.h"
#include "UsageError.h"
#include "platform/LocalTime.h"
#include "platform/Sampling.h"

namespace zv::tool {

// Keeps milliseconds, so the printed text matches the record's store key.
std::string caseDateText(platform::Date date) { return platform::formatDate(date, "yyyy-MM-dd HH:mm:ss.SSS"); }

// parseDate returns no value for text that does not fit the pattern, and that becomes a UsageError
// naming the option, for example "--since".
platform::Date parseDateTimeOption(std::string_view option, const std::string& text) {
    auto date = platform::parseDate(text, "yyyy-MM-dd HH:mm:ss");
    if (!date) throw UsageError("--" + std::string(option) + ": not a date and time \"YYYY-MM-DD HH:MM:SS\": \"" + text + "\"");
    return *date;
}

platform::Date parseDayOption(std::string_view option, const std::string& text) {
    auto date = platform::parseDate(text, "yyyy-MM-dd");
    if (!date) throw UsageError("--" + std::string(option) + ": not a date \"YYYY-MM-DD\": \"" + text + "\"");
    return *date;
}

// Keeps the store's units: calories in 0.1 kcal and distance in dm, as the field names say.
Json recordJson(platform::Date caseDate, long long steps, long long calories, long long distance) {
    return {{"caseDate", caseDateText(caseDate)}, {"steps", steps}, {"calories_0_1kcal", calories}, {"distance_dm", distance}};
}

void printRecords(const std::vector<data::ADByMins>& records, long long samples, bool json) {
    // Sums into long long. Two records of 120 and 80 steps give 200. The text form also turns the
    // sample count into seconds with kSampleSeconds.
    long long steps = 0, calories = 0, distance = 0;
    for (const auto& r : records) {
        steps += r.aMinsStepsCounts;
        calories += r.aMinsCalorie;
        distance += r.aMinsDistance;
    }
    if (json) {
        Json out{{"samples", samples}, {"steps", steps}, {"calories_0_1kcal", calories}, {"distance_dm", distance}};
        Json& list = out["records"] = Json::array();
        for (const auto& r : records) {
            list.push_back(recordJson(r.caseDate, r.aMinsStepsCounts, r.aMinsCalorie, r.aMinsDistance));
        }
        std::printf("%s\n", jsonText(out).c_str());
        return;
    }
    std::printf("samples  %lld (%.2f s)\n", samples, static_cast<double>(samples) * zv::platform::kSampleSeconds);
    std::printf("stored   %zu records: %lld steps, %lld dm, %lld (0.1 kcal)\n\n", records.size(), steps, distance,
                calories);
    std::printf("%-23s %7s %17s %12s\n", "caseDate", "steps", "calories_0_1kcal", "distance_dm");
    for (const auto& r : records) {
        std::printf("%-23s %7d %17d %12d\n", caseDateText(r.caseDate).c_str(), r.aMinsStepsCounts, r.aMinsCalorie,
                    r.aMinsDistance);
    }
}

}  // namespace zv::tool
