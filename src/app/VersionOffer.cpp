#include "app/VersionOffer.h"

#include <charconv>

namespace zv::app {

namespace {

// The leading decimal number of the text, 0 when it starts with none. Read without the
// C library's locale: the application runs in the user's locale, where the decimal point
// may be a comma.
double leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

}  // namespace

std::string VersionOffer::CFBundleVersion() { return ZV_APP_VERSION; }

std::optional<std::string> VersionOffer::offeredVersion(const webclient::ParsedList& list) {
    for (const auto& item : list) {
        const auto found = item.find("version_number");
        if (found != item.end() && !found->second.empty()) return found->second;
    }
    return std::nullopt;
}

bool VersionOffer::isNewer(std::string_view installed, std::string_view offered) {
    if (installed == offered) return false;
    return leadingNumber(installed) < leadingNumber(offered);
}

}  // namespace zv::app
