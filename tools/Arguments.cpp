#include "Arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "UsageError.h"

namespace zv::tool {
namespace {
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

Arguments::Arguments(std::vector<std::string> args, std::vector<std::string> valued, std::vector<std::string> flags) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            positionals_.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(2);
        if (contains(flags, name)) {
            flags_.push_back(name);
        } else if (contains(valued, name)) {
            if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
            values_[name] = args[++i];
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
}

bool Arguments::flag(const std::string& name) const { return contains(flags_, name); }

std::optional<std::string> Arguments::text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<double> Arguments::number(const std::string& name, double min, double max) const {
    auto value = text(name);
    if (!value) return std::nullopt;
    double parsed = 0.0;
    const char* end = value->data() + value->size();
    auto [ptr, ec] = std::from_chars(value->data(), end, parsed);
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) {
        throw UsageError("--" + name + ": not a number: \"" + *value + "\"");
    }
    if (parsed < min || parsed > max) {
        throw UsageError("--" + name + ": " + *value + " is outside " + std::to_string(min) + " … " +
                         std::to_string(max));
    }
    return parsed;
}

std::optional<long long> Arguments::integer(const std::string& name, long long min, long long max) const {
    auto value = text(name);
    if (!value) return std::nullopt;
    long long parsed = 0;
    const char* end = value->data() + value->size();
    auto [ptr, ec] = std::from_chars(value->data(), end, parsed);
    if (ec != std::errc() || ptr != end) throw UsageError("--" + name + ": not an integer: \"" + *value + "\"");
    if (parsed < min || parsed > max) {
        throw UsageError("--" + name + ": " + *value + " is outside " + std::to_string(min) + " … " +
                         std::to_string(max));
    }
    return parsed;
}

}  // namespace zv::tool
