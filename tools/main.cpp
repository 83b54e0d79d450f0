#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "MotionCommands.h"
#include "StoreCommands.h"
#include "TrackCommands.h"
#include "UsageError.h"

namespace {

const char* const kUsage =
    "usage: zelvan COMMAND [OPTIONS]\n"
    "  replay FILE [--weight KG --walk CM --run CM --mode 0|1] [--json]\n"
    "  simulate --minutes N --cadence HZ [--run] [--seed N] [--weight KG ...] [--json]\n"
    "  live [--seconds N] [--iio-root DIR] [--weight KG ...] [--json]\n"
    "  track replay FILE | track simulate --minutes N --cadence HZ [--start \"YYYY-MM-DD HH:MM:SS\"]\n"
    "  records [--day YYYY-MM-DD]\n"
    "  export --format csv|json [--from YYYY-MM-DD --to YYYY-MM-DD]\n"
    "  payload [--since \"YYYY-MM-DD HH:MM:SS\"]\n"
    "  decode HEX|FILE\n"
    "  profile show | profile set KEY=VALUE...\n"
    "The store commands take --data DIR (default: the app's data directory); most take --json.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "replay") return zv::tool::replayCommand(args);
        if (command == "simulate") return zv::tool::simulateCommand(args);
        if (command == "live") return zv::tool::liveCommand(args);
        if (command == "track") return zv::tool::trackCommand(args);
        if (command == "records") return zv::tool::recordsCommand(args);
        if (command == "export") return zv::tool::exportCommand(args);
        if (command == "payload") return zv::tool::payloadCommand(args);
        if (command == "decode") return zv::tool::decodeCommand(args);
        if (command == "profile") return zv::tool::profileCommand(args);
        if (command == "help" || command == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "zelvan: unknown command \"%s\"\n%s", command.c_str(), kUsage);
        return 2;
    } catch (const zv::tool::UsageError& e) {
        std::fprintf(stderr, "zelvan: %s\n", e.what());
        return 2;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "zelvan: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvan: %s\n", e.what());
        return 1;
    }
}
