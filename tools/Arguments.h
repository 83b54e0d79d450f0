#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zv::tool {

// An option a command takes: "--name VALUE" or "--name=VALUE" when it has a value, a bare
// "--name" switch when it has none.
struct Option {
    std::string name;
    std::string value;  // the value's placeholder in the help, "KG"; empty for a switch
    std::string help;   // what it does and what it defaults to
};

// The options and positionals of one command. Only the command's own options are accepted;
// any other, a switch given a value or an option without one is a UsageError naming it.
class Arguments {
public:
    Arguments(const std::vector<std::string>& args, const std::vector<Option>& options);

    bool flag(const std::string& name) const;
    std::optional<std::string> text(const std::string& name) const;
    // A number within [min, max]; a malformed or out-of-range value is a UsageError.
    std::optional<double> number(const std::string& name, double min, double max) const;
    std::optional<long long> integer(const std::string& name, long long min, long long max) const;
    const std::vector<std::string>& positionals() const { return positionals_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> flags_;
    std::vector<std::string> positionals_;
};

// The integer in `text` within [min, max]; otherwise a UsageError that starts with `label`.
long long integerValue(const std::string& label, const std::string& text, long long min, long long max);

}  // namespace zv::tool
