#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Arguments.h"

namespace zv::tool {

// A zelvan command: the words that name it, what it takes, its help and what runs it.
// The options listed here are the only ones the command accepts, so the help cannot
// promise an option the command refuses, nor hide one it takes.
struct Command {
    std::vector<std::string> words;  // "track", "replay"
    std::string operands;            // "FILE", "KEY=VALUE...", or nothing
    std::string summary;             // one line
    std::string details;             // further lines of help; may be empty
    std::vector<Option> options;
    std::function<int(const Arguments&)> run;  // returns the exit code

    std::string name() const;   // "track replay"
    std::string usage() const;  // "zelvan track replay FILE [OPTIONS]"
    std::string help() const;   // usage, summary, details and every option with its default
};

}  // namespace zv::tool
