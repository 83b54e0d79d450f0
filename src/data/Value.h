#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/Date.h"

namespace zv::data {

using platform::Date;

// A record field or stored attribute: nothing, text, integer, double, boolean or date.
class Value {
public:
    using Storage = std::variant<std::monostate, std::string, std::int64_t, double, bool, Date>;

    Value() = default;
    Value(std::string text) : v_(std::move(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    Value(std::int64_t n) : v_(n) {}
    Value(int n) : v_(static_cast<std::int64_t>(n)) {}
    Value(double d) : v_(d) {}
    Value(bool b) : v_(b) {}
    Value(Date d) : v_(d) {}

    bool isNothing() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isDate() const { return std::holds_alternative<Date>(v_); }
    bool isNumber() const {
        return std::holds_alternative<std::int64_t>(v_) || std::holds_alternative<double>(v_) ||
               std::holds_alternative<bool>(v_);
    }

    // Conversions in the manner of a boxed number: text is parsed, nothing is 0.
    std::int64_t toInt() const;
    double toDouble() const;
    bool toBool() const { return toInt() != 0; }
    std::string toText() const;
    Date toDate() const;

    const Storage& storage() const { return v_; }
    friend bool operator==(const Value&, const Value&) = default;

private:
    Storage v_;
};

using ValueDictionary = std::map<std::string, Value, std::less<>>;

}  // namespace zv::data
