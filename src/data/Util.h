#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.h"

namespace zv::data {

using platform::Date;

// Calendar arithmetic, time texts, file locations, Base64 and the network-activity
// indicator, shared by the whole core. Days and weekdays are taken in the process's local
// time zone; "now" is the main run loop's clock.
class Util {
public:
    enum class SearchPathDirectory { Documents, Caches, ApplicationSupport };

    static Date currentDateTime();                  // today 00:00:00
    static Date dateTimeFrom(Date date);            // that day 00:00:00
    static Date dateTimeTo(Date date);              // that day 23:59:59
    static Date currentDateTime10MinuteDate();      // now minus 600 s, unrounded
    static int weekDay();                           // 1 = Sunday … 7 = Saturday

    // Century, year in century, month, day, hour, minute: the date stamp of an upload block.
    static void decomposeDateToArrayFromDate(Date date, std::uint8_t out[6]);

    static std::string NSDateToNSString(Date date);  // local "yyyy-MM-dd HH:mm:ss.SSS"
    static std::string CurrentNSDateToNSString();
    static std::string StringFromDate(Date date, std::string_view pattern);  // in GMT

    // "m:ss", "mm:ss", "h:mm:ss" or "hh:mm:ss". A negative duration (a remaining time that
    // has run past its end) reads as zero.
    static std::string intervalToTimeLine(std::int32_t seconds);

    // Standard padded Base64 of the text's bytes, on one line.
    static std::string encodeBase64(std::string_view text);

    static std::optional<std::string> documentPath();
    static std::optional<std::string> cachesPath();
    static std::optional<std::string> searchPathForDirectories(SearchPathDirectory kind);
    // A file in the application-support directory (or the temporary directory when there is
    // none), optionally in a subdirectory that is created when missing.
    static std::string pathForDocumentFile(std::string_view name,
                                           std::optional<std::string_view> subdir = std::nullopt);

    // Every started request shows the indicator and every ended one hides it again, so it
    // stays visible while any request runs. Main thread only.
    static void showNetworkIndicator();
    static void hideNetworkIndicator();
    // Told each time the indicator appears or disappears.
    static void setNetworkIndicatorHandler(std::function<void(bool visible)> handler);
};

}  // namespace zv::data
