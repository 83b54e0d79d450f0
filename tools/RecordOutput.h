#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Json.h"
#include "data/ADByMins.h"
#include "platform/Date.h"

namespace zv::tool {

// The record's moment as its store key text, "yyyy-MM-dd HH:mm:ss.SSS" in local time.
std::string caseDateText(platform::Date date);
// A local "YYYY-MM-DD HH:MM:SS" option value; anything else is a UsageError.
platform::Date parseDateTimeOption(std::string_view option, const std::string& text);
// A local "YYYY-MM-DD" option value, as the instant the day starts.
platform::Date parseDayOption(std::string_view option, const std::string& text);

// One record as a JSON object with the same fields as the CSV export.
Json recordJson(platform::Date caseDate, long long steps, long long calories, long long distance);

// The records a tracking run stored, with their total.
void printRecords(const std::vector<data::ADByMins>& records, long long samples, bool json);

}  // namespace zv::tool
