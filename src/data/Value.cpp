#include "data/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zv::data {

std::int64_t Value::toInt() const {
    struct {
        std::int64_t operator()(std::monostate) const { return 0; }
        // Base-10 strtoll reads leading digits only, so "12abc" gives 12 and text that is not a
        // number gives 0.
        std::int64_t operator()(const std::string& s) const { return std::strtoll(s.c_str(), nullptr, 10); }
        std::int64_t operator()(std::int64_t n) const { return n; }
        std::int64_t operator()(double d) const {
            // NaN and infinities become 0, because casting them to an integer is undefined.
            if (!std::isfinite(d)) return 0;
            // Truncates toward zero: −2.7 gives −2.
            return static_cast<std::int64_t>(d);
        }
        std::int64_t operator()(bool b) const { return b ? 1 : 0; }
        std::int64_t operator()(Date d) const { return d.time_since_epoch().count(); }
    } visitor;
    return std::visit(visitor, v_);
}

double Value::toDouble() const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    // Parsed with strtod so "2.5" keeps its fraction, which toInt would drop.
    if (auto* s = std::get_if<std::string>(&v_)) return std::strtod(s->c_str(), nullptr);
    return static_cast<double>(toInt());
}

std::string Value::toText() const {
    struct {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const {
            char buf[32];
            // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", d);
            return buf;
        }
        std::string operator()(bool b) const { return b ? "1" : "0"; }
        std::string operator()(Date d) const { return std::to_string(d.time_since_epoch().count()); }
    } visitor;
    return std::visit(visitor, v_);
}

Date Value::toDate() const {
    if (auto* d = std::get_if<Date>(&v_)) return *d;
    // Any other kind is read through toInt as a tick count of platform::Duration, matching how
    // toInt turns a Date into its count.
    return Date(platform::Duration(toInt()));
}

}  // namespace zv::data
