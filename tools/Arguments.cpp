/*
 * Splits one command's argument words into positionals, switches and valued options, checking
 * every word that starts with "--" against that command's own option list. The constructor does
 * all the parsing once. After that, flag, text, number and integer only look up what it stored.
 * number and integer turn a malformed or out-of-range value into a UsageError naming the option.
 * integerValue is the integer check on its own, taking any label and text.
 */
#include "Arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "UsageError.h"

namespace zv::tool {

Arguments::Arguments(const std::vector<std::string>& args, const std::vector<Option>& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word without the leading "--", or a bare "--", is a positional. A bare "--" does not
        // end option parsing, so later "--name" words are still read as options.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            positionals_.push_back(arg);
            continue;
        }
        const std::size_t eq = arg.find('=');
        // The name runs from after "--" up to the first '=', or to the end. For "--weight=70", eq
        // is 8, so 6 characters from index 2 give "weight".
        const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
        if (option == options.end()) throw UsageError("unknown option --" + name);
        // An empty placeholder marks a switch, which may not carry "=VALUE".
        if (option->value.empty()) {
            if (eq != std::string::npos) throw UsageError("option --" + name + " takes no value");
            flags_.push_back(name);
        } else if (eq != std::string::npos) {
            // Text after '=' is taken as it is, so "--data=" stores an empty value. A repeated
            // option keeps its last value.
            values_[name] = arg.substr(eq + 1);
        } else {
            if (i + 1 >= args.size()) throw UsageError("option --" + name + " needs a value");
            // The next word is consumed whatever it looks like, even if it starts with "--".
            values_[name] = args[++i];
        }
    }
}

bool Arguments::flag(const std::string& name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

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
    // from_chars must consume the whole text. It takes no leading '+' or white space, and a value
    // too large for a double fails here too. isfinite also refuses "inf" and "nan".
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) {
        throw UsageError("--" + name + ": not a number: \"" + *value + "\"");
    }
    if (parsed < min || parsed > max) {
        char range[64];
        // %g keeps the range short, for example "0.1 … 5".
        std::snprintf(range, sizeof range, "%g … %g", min, max);
        throw UsageError("--" + name + ": " + *value + " is outside " + range);
    }
    return parsed;
}

std::optional<long long> Arguments::integer(const std::string& name, long long min, long long max) const {
    auto value = text(name);
    if (!value) return std::nullopt;
    return integerValue("--" + name, *value, min, max);
}

long long integerValue(const std::string& label, const std::string& text, long long min, long long max) {
    long long parsed = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    // A value beyond the range of long long fails in from_chars and is reported as not an integer,
    // not as out of range.
    if (ec != std::errc() || ptr != end) throw UsageError(label + ": not an integer: \"" + text + "\"");
    if (parsed < min || parsed > max) {
        throw UsageError(label + ": " + text + " is outside " + std::to_string(min) + " … " + std::to_string(max));
    }
    return parsed;
}

}  // namespace zv::tool
