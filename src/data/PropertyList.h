#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zv::data {

// One value of an XML property list: a dictionary, an array, a string, an integer, a real
// or a boolean. Settings files use no other kinds, so <date> and <data> are refused.
class PropertyList {
public:
    using Dictionary = std::map<std::string, PropertyList, std::less<>>;
    using Array = std::vector<PropertyList>;
    using Storage = std::variant<Dictionary, Array, std::string, std::int64_t, double, bool>;

    PropertyList(Dictionary d) : v_(std::move(d)) {}
    PropertyList(Array a) : v_(std::move(a)) {}
    PropertyList(std::string s) : v_(std::move(s)) {}
    PropertyList(const char* s) : v_(std::string(s)) {}
    PropertyList(std::int64_t n) : v_(n) {}
    PropertyList(int n) : v_(static_cast<std::int64_t>(n)) {}
    PropertyList(double d) : v_(d) {}
    PropertyList(bool b) : v_(b) {}

    // The value of that kind, or null when this value is of another kind.
    template <class T>
    const T* as() const {
        return std::get_if<T>(&v_);
    }
    const Storage& storage() const { return v_; }

    // The value reached by following dot-separated keys through nested dictionaries, or
    // null when a step is missing or not a dictionary.
    const PropertyList* find(std::string_view keyPath) const;

    // One line for the log, e.g. {goal_type = (0, 1, 2); name = "walk"}.
    std::string description() const;

    // Reads an XML property list document (the <plist> element around one value). Nothing,
    // with the reason in *error when asked for, when the document is malformed or holds
    // anything that is not a property list.
    static std::optional<PropertyList> fromXml(std::string_view xml, std::string* error = nullptr);

    friend bool operator==(const PropertyList&, const PropertyList&) = default;

private:
    Storage v_;
};

}  // namespace zv::data
