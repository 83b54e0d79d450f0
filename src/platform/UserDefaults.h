#pragma once

#include <map>
#include <optional>
#include <string>

namespace zv::platform {

// Small named settings that outlive the process (the service address, the device's
// identifier). Kept as "key=value" lines in "user-defaults" in the documents directory,
// so a data directory given to the tools carries its own; written at once, user-only.
class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();

    std::optional<std::string> stringForKey(const std::string& key);
    // False when the file could not be written; the value is kept for this process anyway.
    bool setObject(const std::string& value, const std::string& key);
    bool removeObjectForKey(const std::string& key);

private:
    std::map<std::string, std::string>& values();
    bool write();

    std::optional<std::string> loadedFrom_;
    std::map<std::string, std::string> values_;
};

}  // namespace zv::platform
