#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::webclient {

// The parameters of a request: text keys and values in the order they were first set,
// which is the order they travel in. Setting a key again replaces its value in place.
class ParameterDictionary {
public:
    using Entry = std::pair<std::string, std::string>;

    ParameterDictionary() = default;
    ParameterDictionary(std::initializer_list<Entry> entries);

    void set(std::string key, std::string value);
    const std::string* find(std::string_view key) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace zv::webclient
