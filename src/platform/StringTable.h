#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zv::platform {

// The user-visible wording behind string keys, from a table in the resources for the
// user's language ("strings/zh.strings" when the locale says Chinese, else
// "strings/en.strings"). Lines read `"KEY" = "text";`; // comments and blank lines are
// skipped. A key the table lacks reads as the key itself, so a missing text shows, not blank.
class StringTable {
public:
    static std::string localizedString(std::string_view key);

    // Parses a table's text; nothing, with the line number in `error`, when it is malformed.
    static std::optional<StringTable> parse(std::string_view text, std::string* error = nullptr);
    // The language whose table the process uses, "en" or "zh".
    static std::string languageFromEnvironment();

    std::optional<std::string> find(std::string_view key) const;
    std::size_t size() const { return texts_.size(); }

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace zv::platform
