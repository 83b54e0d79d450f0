/*
 * Keeps parameters in a vector searched linearly by key, which keeps insertion order and updates a
 * repeated key in place.
 */
#include "webclient/ParameterDictionary.h"

#include <algorithm>

namespace zv::webclient {

ParameterDictionary::ParameterDictionary(std::initializer_list<Entry> entries) {
    // A repeated key keeps its first position and its last value: {a=1, b=2, a=3} gives a=3, b=2.
    for (const auto& [key, value] : entries) set(key, value);
}

void ParameterDictionary::set(std::string key, std::string value) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (found != entries_.end()) {
        found->second = std::move(value);
    } else {
        entries_.emplace_back(std::move(key), std::move(value));
    }
}

const std::string* ParameterDictionary::find(std::string_view key) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    // Points into the vector; a later set that adds a key can invalidate it.
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace zv::webclient
