#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "data/Value.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"

namespace zv::data {

// One named field of a record class. A record lists its fields once, as a tuple of these,
// and gets properties_aps and setValue from that list.
template <class Record, class T>
struct Field {
    const char* name;
    T Record::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class Record, class T>
Field(const char*, T Record::*) -> Field<Record, T>;

namespace record_fields {

inline void put(ValueDictionary& d, const char* name, const std::string& v) { d.emplace(name, v); }
inline void put(ValueDictionary& d, const char* name, std::int64_t v) { d.emplace(name, v); }
inline void put(ValueDictionary& d, const char* name, std::int32_t v) { d.emplace(name, std::int64_t{v}); }
inline void put(ValueDictionary& d, const char* name, double v) { d.emplace(name, v); }
inline void put(ValueDictionary& d, const char* name, bool v) { d.emplace(name, v); }
inline void put(ValueDictionary& d, const char* name, Date v) { d.emplace(name, v); }
// A text the service left out is nothing, and nothing is left out of the dictionary.
inline void put(ValueDictionary& d, const char* name, const std::optional<std::string>& v) {
    if (v) d.emplace(name, *v);
}

// Nothing sets a field to its default.
inline void assign(std::string& f, const Value& v) { f = v.toText(); }
inline void assign(std::int64_t& f, const Value& v) { f = v.toInt(); }
inline void assign(std::int32_t& f, const Value& v) { f = static_cast<std::int32_t>(v.toInt()); }
inline void assign(double& f, const Value& v) { f = v.toDouble(); }
inline void assign(bool& f, const Value& v) { f = v.toBool(); }
inline void assign(Date& f, const Value& v) { f = v.isNothing() ? platform::RunLoop::currentTime() : v.toDate(); }
inline void assign(std::optional<std::string>& f, const Value& v) {
    f = v.isNothing() ? std::nullopt : std::optional<std::string>(v.toText());
}

}  // namespace record_fields

template <class Record, class Fields>
ValueDictionary fieldValues(const Record& record, const Fields& fields) {
    ValueDictionary d;
    std::apply([&](const auto&... f) { (record_fields::put(d, f.name, record.*(f.member)), ...); }, fields);
    return d;
}

// False when the record has no field of that name.
template <class Record, class Fields>
bool setField(Record& record, const Fields& fields, std::string_view name, const Value& value) {
    return std::apply(
        [&](const auto&... f) {
            return ((name == f.name ? (record_fields::assign(record.*(f.member), value), true) : false) || ...);
        },
        fields);
}

// As setField; a name the record lacks is logged with the operation's name and ignored, as
// answers from the service may carry elements a record does not know.
template <class Record, class Fields>
bool setFieldOrLog(Record& record, const Fields& fields, std::string_view name, const Value& value,
                   const char* operation) {
    if (setField(record, fields, name, value)) return true;
    platform::logf("%s value: %s, key: %.*s", operation, value.toText().c_str(), static_cast<int>(name.size()),
                   name.data());
    return false;
}

}  // namespace zv::data
