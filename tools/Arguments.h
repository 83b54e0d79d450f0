#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zv::tool {

// Options of one subcommand: "--name value" pairs, "--flag" switches and positionals.
// Every option must be declared; anything else is a UsageError.
class Arguments {
public:
    Arguments(std::vector<std::string> args, std::vector<std::string> valued, std::vector<std::string> flags);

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

}  // namespace zv::tool
