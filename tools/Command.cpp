/*
 * Builds a command's name, usage line and help page from its words, operands and option list.
 * Every listed option is shown, and --help is added at the end.
 */
#include "Command.h"

namespace zv::tool {

std::string Command::name() const {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string Command::usage() const {
    std::string text = "zelvan " + name();
    if (!operands.empty()) text += " " + operands;
    if (!options.empty()) text += " [OPTIONS]";
    return text;
}

std::string Command::help() const {
    std::string text = "usage: " + usage() + "\n\n" + summary + "\n";
    if (!details.empty()) text += details + "\n";
    text += "\noptions:\n";
    for (const Option& option : options) {
        std::string left = "  --" + option.name + (option.value.empty() ? "" : " " + option.value);
        constexpr std::size_t kColumn = 22;
        // Option names are padded to column 22: "  --weight KG" has 13 characters and gets 9
        // spaces. A name of 22 or more characters gets its own line, with the help indented 22
        // spaces below it.
        left += left.size() < kColumn ? std::string(kColumn - left.size(), ' ') : "\n" + std::string(kColumn, ' ');
        text += left + option.help + "\n";
    }
    text += "  --help              this help\n";
    return text;
}

}  // namespace zv::tool
