#include "RecordOutput.h"

#include <cstdio>

#include "JsonWriter.h"
#include "UsageError.h"
#include "platform/LocalTime.h"
#include "platform/Sampling.h"

namespace zv::tool {

std::string caseDateText(platform::Date date) { return platform::formatDate(date, "yyyy-MM-dd HH:mm:ss.SSS"); }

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

void printRecords(const std::vector<data::ADByMins>& records, long long samples, bool json) {
    long long steps = 0, calories = 0, distance = 0;
    for (const auto& r : records) {
        steps += r.aMinsStepsCounts;
        calories += r.aMinsCalorie;
        distance += r.aMinsDistance;
    }
    if (json) {
        JsonWriter w;
        w.beginObject().key("samples").value(samples).key("steps").value(steps);
        w.key("calories_0_1kcal").value(calories).key("distance_dm").value(distance);
        w.key("records").beginArray();
        for (const auto& r : records) {
            w.beginObject().key("caseDate").value(caseDateText(r.caseDate)).key("steps").value(r.aMinsStepsCounts);
            w.key("calories_0_1kcal").value(r.aMinsCalorie).key("distance_dm").value(r.aMinsDistance).endObject();
        }
        w.endArray().endObject();
        std::printf("%s\n", w.str().c_str());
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
