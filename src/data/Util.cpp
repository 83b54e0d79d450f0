/*
 * Implements Util's static helpers, mostly by forwarding to the platform layer for the clock,
 * local-calendar days, date formatting and directories, plus two self-contained routines: a
 * duration formatter and a Base64 encoder. The only shared state is the network-indicator retain
 * count and its handler, both kept in this file. Show and hide adjust the count, and the handler
 * hears only when it crosses between zero and one.
 */
#include "data/Util.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"

namespace zv::data {
namespace {

using platform::Paths;
using platform::RunLoop;

// The indicator is visible exactly while this is above 0.
std::int32_t _networkIndicatorRetainCount = 0;

// A function-local static, so the handler is built on first use whatever the order of static
// initialization.
std::function<void(bool)>& networkIndicatorHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

void tellNetworkIndicator(bool visible) {
    // With no handler installed, changes are still counted but not reported, and setting a handler
    // later does not replay the current state.
    if (networkIndicatorHandler()) networkIndicatorHandler()(visible);
}

}  // namespace

Date Util::currentDateTime() { return dateTimeFrom(RunLoop::currentTime()); }

Date Util::dateTimeFrom(Date date) { return platform::startOfLocalDay(date); }

Date Util::dateTimeTo(Date date) { return platform::endOfLocalDay(date); }

Date Util::currentDateTime10MinuteDate() { return RunLoop::currentTime() - std::chrono::seconds(600); }

int Util::weekDay() { return platform::breakDown(RunLoop::currentTime()).weekday; }

void Util::decomposeDateToArrayFromDate(Date date, std::uint8_t out[6]) {
    // The six bytes come from platform::uploadDateStamp; they are copied in order and logged.
    const auto stamp = platform::uploadDateStamp(date);
    std::copy(stamp.begin(), stamp.end(), out);
    platform::logf("%d %d %d %d %d %d", out[0], out[1], out[2], out[3], out[4], out[5]);
}

std::string Util::NSDateToNSString(Date date) { return platform::formatDate(date, "yyyy-MM-dd HH:mm:ss.SSS"); }

std::string Util::CurrentNSDateToNSString() { return NSDateToNSString(RunLoop::currentTime()); }

std::string Util::StringFromDate(Date date, std::string_view pattern) {
    return platform::formatDate(date, pattern, true);
}

std::string Util::intervalToTimeLine(std::int32_t seconds) {
    // Negative durations are clamped to zero before splitting.
    const int t = seconds > 0 ? seconds : 0;
    const int h = t / 3600;
    // Minutes within the hour: for 3725 s, h = 1, m = 62 − 60 = 2, s = 5, giving "1:02:05".
    const int m = t / 60 - 60 * h;
    const int s = t % 60;
    char text[32];
    if (h >= 1) {
        // Hours below 10 are unpadded; 36000 s gives "10:00:00".
        std::snprintf(text, sizeof text, h <= 9 ? "%i:%02d:%02d" : "%02d:%02d:%02d", h, m, s);
    } else {
        // 65 s gives "1:05"; 600 s gives "10:00".
        std::snprintf(text, sizeof text, m <= 9 ? "%i:%02d" : "%02d:%02d", m, s);
    }
    return text;
}

std::string Util::encodeBase64(std::string_view text) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each three bytes, rounded up: 4 bytes give 8 characters.
    out.reserve((text.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        // Bytes in this group, from 1 to 3; only the last group can be short.
        const std::size_t n = text.size() - i < 3 ? text.size() - i : 3;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group <<= 8;
            // Missing bytes shift in as zero, so the group always holds 24 bits.
            if (k < n) group |= static_cast<unsigned char>(text[i + k]);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // n bytes yield n + 1 alphabet characters, then '=' fills the rest; for "M" (n = 1)
            // that is two characters then "==".
            out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

std::optional<std::string> Util::documentPath() { return Paths::documentsDirectory(); }

std::optional<std::string> Util::cachesPath() { return Paths::cachesDirectory(); }

std::optional<std::string> Util::searchPathForDirectories(SearchPathDirectory kind) {
    switch (kind) {
        case SearchPathDirectory::Documents: return Paths::documentsDirectory();
        case SearchPathDirectory::Caches: return Paths::cachesDirectory();
        case SearchPathDirectory::ApplicationSupport: return Paths::applicationSupportDirectory();
    }
    // Reached only for a value outside the three enumerators, for example one produced by a cast.
    return std::nullopt;
}

std::string Util::pathForDocumentFile(std::string_view name, std::optional<std::string_view> subdir) {
    // The temporary directory is used when there is no application-support directory.
    std::string directory = Paths::applicationSupportDirectory().value_or(Paths::temporaryDirectory());
    // Appended piece by piece: GCC 12 at -O3 mistakes `"/" + std::string` for an overlapping
    // copy (-Wrestrict).
    if (subdir) directory.append("/").append(*subdir);
    // Failure is left to show when the file itself is opened.
    Paths::createDirectories(directory);
    // The path is returned even when the directory could not be made.
    return directory + "/" + std::string(name);
}

void Util::showNetworkIndicator() {
    // Only the step from 0 to 1 notifies; nested shows just count.
    if (++_networkIndicatorRetainCount == 1) tellNetworkIndicator(true);
}

void Util::hideNetworkIndicator() {
    // A surplus hide must not drive the count below 0, or the next request would not show it.
    if (_networkIndicatorRetainCount > 0 && --_networkIndicatorRetainCount == 0) tellNetworkIndicator(false);
}

void Util::setNetworkIndicatorHandler(std::function<void(bool visible)> handler) {
    // Replaces any earlier handler.
    networkIndicatorHandler() = std::move(handler);
}

}  // namespace zv::data
