#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webclient/ParsedItem.h"

namespace zv::app {

// Whether the version the service offers is worth an update alert. The rules follow the
// installed application's own reading of versions: both are read as one decimal number
// each, so "1.10" is smaller than "1.2".
class VersionOffer {
public:
    // The installed version ("CFBundleVersion").
    static std::string CFBundleVersion();
    // The first non-empty "version_number" of the list, or nothing.
    static std::optional<std::string> offeredVersion(const webclient::ParsedList& list);
    // True when the offered version reads as a larger number than the installed one.
    static bool isNewer(std::string_view installed, std::string_view offered);
};

}  // namespace zv::app
