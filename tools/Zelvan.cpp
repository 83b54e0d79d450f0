/*
 * Matches the command-line words against every command's name words, answers help requests, runs
 * the chosen command and maps exceptions to exit codes. dispatch looks for help before matching
 * and picks the first command whose words are a prefix of the arguments. It passes the rest of the
 * arguments to that command as Arguments. A UsageError thrown by the command is rethrown with the
 * command's name in front. runZelvan catches every std::exception and turns it into a message and
 * exit code 1 or 2.
 */
#include "Zelvan.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "ClientCommands.h"
#include "Command.h"
#include "MotionCommands.h"
#include "ProfileCommand.h"
#include "RefusalError.h"
#include "StoreCommands.h"
#include "TrackCommands.h"
#include "UsageError.h"

namespace zv::tool {
namespace {

std::vector<Command> allCommands() {
    std::vector<Command> commands;
    // Commands are gathered in this group order, and commandNamedBy takes the first prefix match,
    // so this order decides between overlapping names.
    for (auto group : {motionCommands(), trackCommands(), storeCommands(), profileCommands(), clientCommands()}) {
        commands.insert(commands.end(), group.begin(), group.end());
    }
    return commands;
}

bool startsWith(const std::vector<std::string>& args, const std::vector<std::string>& words) {
    // The size check keeps std::equal within args; an empty words vector matches any args.
    return args.size() >= words.size() && std::equal(words.begin(), words.end(), args.begin());
}

const Command* commandNamedBy(const std::vector<Command>& commands, const std::vector<std::string>& args) {
    for (const Command& command : commands) {
        if (startsWith(args, command.words)) return &command;
    }
    return nullptr;
}

// The commands whose name starts with the given words: all of them for none, both
// `track` commands for "track".
std::string overview(const std::vector<Command>& commands, const std::vector<std::string>& words) {
    std::string text = "usage:\n";
    for (const Command& command : commands) {
        if (startsWith(command.words, words)) text += "  " + command.usage() + "\n      " + command.summary + "\n";
    }
    if (words.empty()) {
        text += "\nzelvan COMMAND --help (or zelvan help COMMAND) tells a command's options and defaults.\n"
                "Exit codes: 0 done, 1 the store, data directory, sensor or service cannot be used (or no\n"
                "account is signed in), 2 bad input or a request the service refused.\n";
    }
    return text;
}

bool isGroup(const std::vector<Command>& commands, const std::vector<std::string>& words) {
    return !words.empty() &&
           std::any_of(commands.begin(), commands.end(), [&](const Command& c) { return startsWith(c.words, words); });
}

int help(const std::vector<Command>& commands, const std::vector<std::string>& words) {
    // Exact help needs the full name: "help track" matches no two-word command and falls through
    // to the group overview.
    if (const Command* command = commandNamedBy(commands, words); command && command->words.size() == words.size()) {
        std::fputs(command->help().c_str(), stdout);
        return 0;
    }
    if (words.empty() || isGroup(commands, words)) {
        std::fputs(overview(commands, words).c_str(), stdout);
        return 0;
    }
    throw UsageError("no command \"" + words.front() + "\"; zelvan help lists them");
}

int dispatch(const std::vector<Command>& commands, const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("no command given\n" + overview(commands, {}));
    // The words after "help" name the command or group; a leading --help gives the full overview.
    if (args.front() == "help") return help(commands, {args.begin() + 1, args.end()});
    if (args.front() == "--help") return help(commands, {});
    const Command* command = commandNamedBy(commands, args);
    if (!command) {
        const std::vector<std::string> group{args.front()};
        if (!isGroup(commands, group)) throw UsageError("no command \"" + args.front() + "\"; zelvan help lists them");
        // With an unknown or missing subcommand, --help anywhere shows the group; for example,
        // "track foo --help" lists both track commands.
        if (std::find(args.begin(), args.end(), "--help") != args.end()) return help(commands, group);
        throw UsageError("\"" + args.front() + "\" needs one of these:\n" + overview(commands, group));
    }
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(command->words.size()), args.end());
    // --help anywhere after the command words is answered instead of running the command, even
    // where it stands as an option's value.
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) return help(commands, command->words);
    try {
        // Only a UsageError gets the command's name added; other exceptions go on to runZelvan
        // unchanged.
        return command->run(Arguments(rest, command->options));
    } catch (const UsageError& e) {
        throw UsageError(command->name() + ": " + e.what() + "\n(zelvan " + command->name() + " --help tells more)");
    }
}

}  // namespace

int runZelvan(const std::vector<std::string>& args) {
    try {
        return dispatch(allCommands(), args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "zelvan: %s\n", e.what());
        return 2;
    } catch (const RefusalError& e) {
        std::fprintf(stderr, "zelvan: %s\n", e.what());
        return 2;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "zelvan: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {  // an EnvironmentError, or a failure nobody foresaw
        std::fprintf(stderr, "zelvan: %s\n", e.what());
        return 1;
    }
}

}  // namespace zv::tool
