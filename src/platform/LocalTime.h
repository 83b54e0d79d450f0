#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.h"

namespace zv::platform {

// Calendar fields of an instant in the process's local time zone (TZ).
struct LocalFields {
    int year = 0;
    int month = 0;    // 1 … 12
    int day = 0;      // 1 … 31
    int hour = 0;     // 0 … 23
    int minute = 0;   // 0 … 59
    int second = 0;   // 0 … 60
    int millisecond = 0;
    int weekday = 0;  // 1 = Sunday … 7 = Saturday
};

LocalFields breakDown(Date date);
// The instant of a local wall-clock time; a time skipped by a daylight-saving change
// resolves the way mktime does.
Date composeLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                  int millisecond = 0);
// Whether the fields name a time the calendar has: months of their true length, February 29
// in leap years only, no leap seconds.
bool isCalendarTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Century, year in century, month, day, hour and minute of the local time: how an upload
// block stamps its date.
std::array<std::uint8_t, 6> uploadDateStamp(Date date);
Date startOfLocalDay(Date date);  // 00:00:00 of the local day
// The first instant of the next local day: its midnight, or where a daylight-saving change
// skips midnight, the first time the clock shows on that day.
Date nextLocalMidnight(Date now);
Date endOfLocalDay(Date date);    // 23:59:59 of the local day

// Formats with the pattern letters yyyy, MM, dd, HH, mm, ss and SSS; other characters
// are copied. Local time unless utc is set.
std::string formatDate(Date date, std::string_view pattern, bool utc = false);
// Parses text that matches the pattern exactly, in local time unless utc is set. Nothing
// when the text does not match or names an impossible date.
std::optional<Date> parseDate(std::string_view text, std::string_view pattern, bool utc = false);

}  // namespace zv::platform
