/*
 * Converts between Date and calendar fields, and formats and parses dates with small letter
 * patterns. Local time goes through localtime_r and mktime; UTC goes through gmtime_r and
 * std::chrono. formatDate and parseDate both walk the pattern with tokenAt, which splits it into
 * numeric fields and literal characters. formatDate fills a preallocated string with writePadded,
 * while parseDate reads fixed-width digit runs and checks them with isCalendarTime before
 * composing. The day-boundary helpers break a date down and rebuild it through composeLocal.
 */
#include "platform/LocalTime.h"

#include <ctime>

namespace zv::platform {
namespace {

struct Token {
    char letter;
    int width;
};

// A field is a run of one pattern letter of exactly its width ("yyyy", "MM", "SSS", ...);
// any other character, or a run of another length, is literal text. Nothing when literal.
std::optional<Token> tokenAt(std::string_view pattern, std::size_t i) {
    int width;
    // Example: in "HH:mm", position 0 is an H field of width 2, position 2 is the literal ':' and
    // position 3 is an m field.
    switch (pattern[i]) {
        case 'y': width = 4; break;
        case 'S': width = 3; break;
        case 'M':
        case 'd':
        case 'H':
        case 'm':
        case 's': width = 2; break;
        default: return std::nullopt;
    }
    const std::size_t end = i + static_cast<std::size_t>(width);
    // A letter too close to the end of the pattern to fill its width is literal.
    if (end > pattern.size()) return std::nullopt;
    for (std::size_t k = i + 1; k < end; ++k) {
        if (pattern[k] != pattern[i]) return std::nullopt;
    }
    return Token{pattern[i], width};
}

// Zero-padded to the width, at `out`; returns the end. A formatted date is the cache key of
// every stored record, built for all of them at start-up, so this stays clear of printf.
char* writePadded(char* out, int value, int width) {
    char digits[12];
    int n = 0;
    // The magnitude is taken in unsigned arithmetic so that negating the most negative int cannot
    // overflow.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) {
        *out++ = '-';
        --width;  // the sign takes a place of the width, as in printf
    }
    // Example: 7 at width 3 gives "007", and -5 at width 3 gives "-05".
    for (int pad = n; pad < width; ++pad) *out++ = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// Rounds towards negative infinity: floorDiv(-1500, 1000) is -1 - 1 = -2, where plain division
// gives -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

namespace {

LocalFields breakDownIn(Date date, bool utc) {
    const std::int64_t ms = date.time_since_epoch().count();
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
    std::tm tm{};
    if (utc) {
        gmtime_r(&seconds, &tm);
    } else {
        localtime_r(&seconds, &tm);
    }
    // Fields are shifted to human numbering: years in full, months 1–12, and weekdays 1 for Sunday
    // through 7. The millisecond stays in 0–999 before the epoch too: -1500 ms gives second -2 and
    // millisecond -1500 + 2000 = 500.
    return LocalFields{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min,          tm.tm_sec,     static_cast<int>(ms - seconds * 1000LL),
                       tm.tm_wday + 1};
}

}  // namespace

LocalFields breakDown(Date date) { return breakDownIn(date, false); }

Date composeLocal(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A value of -1 lets mktime work out whether daylight saving applies at that local time.
    tm.tm_isdst = -1;
    const std::time_t t = mktime(&tm);
    return Date(Duration(static_cast<std::int64_t>(t) * 1000 + millisecond));
}

bool isCalendarTime(int year, int month, int day, int hour, int minute, int second) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return false;
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = month == 2 && leap ? 29 : kDays[month - 1];
    return day >= 1 && day <= days && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 59;
}

std::array<std::uint8_t, 6> uploadDateStamp(Date date) {
    const LocalFields f = breakDown(date);
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    // The year is split into century and remainder, so 2024 becomes the bytes 20 and 24; the other
    // fields fit in a byte as they are.
    return {byte(f.year / 100), byte(f.year % 100), byte(f.month), byte(f.day), byte(f.hour), byte(f.minute)};
}

Date startOfLocalDay(Date date) {
    const LocalFields f = breakDown(date);
    return composeLocal(f.year, f.month, f.day, 0, 0, 0);
}

Date nextLocalMidnight(Date now) {
    const LocalFields today = breakDown(now);
    // Day 32 and the like normalise to the next month, as mktime does.
    return composeLocal(today.year, today.month, today.day + 1);
}

Date endOfLocalDay(Date date) {
    const LocalFields f = breakDown(date);
    // This gives the last whole second of the local day, which mktime builds from the same date.
    return composeLocal(f.year, f.month, f.day, 23, 59, 59);
}

std::string formatDate(Date date, std::string_view pattern, bool utc) {
    const LocalFields f = breakDownIn(date, utc);
    // Only a year past 9999 is wider than its letters: three times the pattern is room enough.
    std::string out(pattern.size() * 3 + 16, '\0');
    char* end = out.data();
    for (std::size_t i = 0; i < pattern.size();) {
        const std::optional<Token> t = tokenAt(pattern, i);
        if (!t) {
            *end++ = pattern[i++];
            continue;
        }
        int value = 0;
        switch (t->letter) {
            case 'y': value = f.year; break;
            case 'M': value = f.month; break;
            case 'd': value = f.day; break;
            case 'H': value = f.hour; break;
            case 'm': value = f.minute; break;
            case 's': value = f.second; break;
            case 'S': value = f.millisecond; break;
        }
        end = writePadded(end, value, t->width);
        i += static_cast<std::size_t>(t->width);
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

std::optional<Date> parseDate(std::string_view text, std::string_view pattern, bool utc) {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const std::optional<Token> t = tokenAt(pattern, i);
        if (!t) {
            // A literal character in the pattern must match the text exactly.
            if (pos >= text.size() || text[pos] != pattern[i]) return std::nullopt;
            ++pos;
            ++i;
            continue;
        }
        // Each field takes exactly its width in digits, with no sign. For example, "2024-3-01"
        // fails against "yyyy-MM-dd": MM reads "3-", and '-' is not a digit.
        if (pos + static_cast<std::size_t>(t->width) > text.size()) return std::nullopt;
        int value = 0;
        for (int k = 0; k < t->width; ++k) {
            const char c = text[pos + static_cast<std::size_t>(k)];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        switch (t->letter) {
            case 'y': year = value; break;
            case 'M': month = value; break;
            case 'd': day = value; break;
            case 'H': hour = value; break;
            case 'm': minute = value; break;
            case 's': second = value; break;
            case 'S': ms = value; break;
        }
        pos += static_cast<std::size_t>(t->width);
        i += static_cast<std::size_t>(t->width);
    }
    // Text left over after the pattern, or a field out of range such as month 13 or 30 February,
    // rejects the whole string.
    if (pos != text.size() || !isCalendarTime(year, month, day, hour, minute, second)) return std::nullopt;
    if (utc) {
        // In UTC the instant comes from std::chrono date arithmetic instead of mktime, so it does
        // not depend on the process's time zone.
        const auto days = std::chrono::sys_days(std::chrono::year(year) / month / day);
        return Date(days) + std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second) +
               Duration(ms);
    }
    return composeLocal(year, month, day, hour, minute, second, ms);
}

}  // namespace zv::platform
