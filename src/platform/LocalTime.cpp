#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace zv::platform {
namespace {

struct Token {
    std::string_view letters;
    int width;
};

constexpr Token kTokens[] = {{"yyyy", 4}, {"SSS", 3}, {"MM", 2}, {"dd", 2}, {"HH", 2}, {"mm", 2}, {"ss", 2}};

const Token* tokenAt(std::string_view pattern, std::size_t i) {
    for (const Token& t : kTokens) {
        if (pattern.substr(i, t.letters.size()) == t.letters) return &t;
    }
    return nullptr;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

LocalFields breakDown(Date date) {
    const std::int64_t ms = date.time_since_epoch().count();
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return LocalFields{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min,          tm.tm_sec,     static_cast<int>(ms - seconds * 1000LL),
                       tm.tm_wday + 1};
}

Date composeLocal(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const std::time_t t = mktime(&tm);
    return Date(Duration(static_cast<std::int64_t>(t) * 1000 + millisecond));
}

Date startOfLocalDay(Date date) {
    const LocalFields f = breakDown(date);
    return composeLocal(f.year, f.month, f.day, 0, 0, 0);
}

Date endOfLocalDay(Date date) {
    const LocalFields f = breakDown(date);
    return composeLocal(f.year, f.month, f.day, 23, 59, 59);
}

std::string formatDate(Date date, std::string_view pattern, bool utc) {
    LocalFields f;
    if (utc) {
        const std::int64_t ms = date.time_since_epoch().count();
        const std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
        std::tm tm{};
        gmtime_r(&seconds, &tm);
        f = LocalFields{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec,         static_cast<int>(ms - seconds * 1000LL), tm.tm_wday + 1};
    } else {
        f = breakDown(date);
    }
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const Token* t = tokenAt(pattern, i);
        if (!t) {
            out += pattern[i++];
            continue;
        }
        int value = 0;
        switch (t->letters[0]) {
            case 'y': value = f.year; break;
            case 'M': value = f.month; break;
            case 'd': value = f.day; break;
            case 'H': value = f.hour; break;
            case 'm': value = f.minute; break;
            case 's': value = f.second; break;
            case 'S': value = f.millisecond; break;
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", t->width, value);
        out += buf;
        i += t->letters.size();
    }
    return out;
}

std::optional<Date> parseDate(std::string_view text, std::string_view pattern) {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const Token* t = tokenAt(pattern, i);
        if (!t) {
            if (pos >= text.size() || text[pos] != pattern[i]) return std::nullopt;
            ++pos;
            ++i;
            continue;
        }
        if (pos + static_cast<std::size_t>(t->width) > text.size()) return std::nullopt;
        int value = 0;
        for (int k = 0; k < t->width; ++k) {
            const char c = text[pos + static_cast<std::size_t>(k)];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        switch (t->letters[0]) {
            case 'y': year = value; break;
            case 'M': month = value; break;
            case 'd': day = value; break;
            case 'H': hour = value; break;
            case 'm': minute = value; break;
            case 's': second = value; break;
            case 'S': ms = value; break;
        }
        pos += static_cast<std::size_t>(t->width);
        i += t->letters.size();
    }
    if (pos != text.size()) return std::nullopt;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap) ||
        hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return composeLocal(year, month, day, hour, minute, second, ms);
}

}  // namespace zv::platform
