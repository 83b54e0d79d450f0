/*
 * Runs the motion engine for replay, simulate and live. Each command builds a sample source: a
 * recorded trace, the walk simulator or the IIO accelerometer. It runs the engine with a
 * MeterProfile built from the body options and prints the result through print, as text or as
 * JSON. bodyOptions and profileFrom both start from a default MeterProfile, so the defaults shown
 * in the help are the ones used. withBodyAndJson appends the body options and --json to each
 * command's own options.
 */
#include "MotionCommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "GaitOptions.h"
#include "Json.h"
#include "MotionRun.h"
#include "UsageError.h"
#include "platform/IioAccelerometer.h"
#include "platform/SyntheticGait.h"
#include "platform/TraceFile.h"
#include "platform/TraceSource.h"

namespace zv::tool {
namespace {

std::vector<Option> bodyOptions() {
    // A default-constructed profile supplies the defaults quoted in the help, the same values
    // profileFrom starts from.
    const MeterProfile defaults;
    return {
        {"weight", "KG", "body weight, 0 to 650 kg (default " + std::to_string(defaults.weightKg) + ")"},
        {"walk-length", "CM", "walking step, 0 to 300 cm (default " + std::to_string(defaults.walkLengthCm) + ")"},
        {"run-length", "CM", "running step, 0 to 400 cm (default " + std::to_string(defaults.runLengthCm) + ")"},
        {"mode", "0|1", "0 activity, 1 sleep (default " + std::to_string(defaults.mode) + ")"},
    };
}

MeterProfile profileFrom(const Arguments& a) {
    MeterProfile p;
    // An absent option keeps the profile's default. The ranges checked match the help texts.
    p.weightKg = a.integer("weight", 0, 650).value_or(p.weightKg);
    p.walkLengthCm = a.integer("walk-length", 0, 300).value_or(p.walkLengthCm);
    p.runLengthCm = a.integer("run-length", 0, 400).value_or(p.runLengthCm);
    p.mode = a.integer("mode", 0, 1).value_or(p.mode);
    return p;
}

std::vector<Option> withBodyAndJson(std::vector<Option> options) {
    // The temporary list lives until the loop ends, so each option can be moved out of it.
    for (Option& o : bodyOptions()) options.push_back(std::move(o));
    options.push_back({"json", "", "print one JSON object"});
    return options;
}

// The ground-truth step count is printed only when the source knows it. JSON keys come out in the
// order written here.
void print(const MotionResult& r, std::optional<long long> groundTruth, bool json) {
    if (json) {
        Json out{{"samples", r.samples}, {"seconds", r.seconds},           {"steps", r.steps},
                 {"distance_dm", r.distance}, {"calories_0_1kcal", r.calories}, {"flips", r.flips}};
        if (groundTruth) out["ground_truth_steps"] = *groundTruth;
        // "slots" is always present, as an empty array when there are no slots.
        Json& slots = out["slots"] = Json::array();
        for (const SlotCounters& s : r.slots) {
            slots.push_back({{"start_s", s.startSeconds}, {"end_s", s.endSeconds},           {"steps", s.steps},
                             {"distance_dm", s.distance}, {"calories_0_1kcal", s.calories}, {"flips", s.flips}});
        }
        std::printf("%s\n", jsonText(out).c_str());
        return;
    }
    std::printf("samples            %lld (%.2f s)\n", r.samples, r.seconds);
    std::printf("steps              %d\n", r.steps);
    if (groundTruth) std::printf("ground truth steps %lld\n", *groundTruth);
    std::printf("distance           %d dm\n", r.distance);
    std::printf("calories           %d (0.1 kcal)\n", r.calories);
    std::printf("flips              %d\n", r.flips);
    std::printf("\n%-6s %9s %9s %7s %12s %17s %6s\n", "slot", "start_s", "end_s", "steps", "distance_dm",
                "calories_0_1kcal", "flips");
    // Slots are numbered from 1 in the text table.
    int index = 1;
    for (const SlotCounters& s : r.slots) {
        std::printf("%-6d %9.2f %9.2f %7d %12d %17d %6d\n", index++, s.startSeconds, s.endSeconds, s.steps,
                    s.distance, s.calories, s.flips);
    }
}

int replay(const Arguments& a) {
    if (a.positionals().size() != 1) throw UsageError("expected one trace FILE");
    // The immediately called lambda lets trace be built from inside a try. A TraceError from
    // loading becomes a UsageError, exit code aside.
    platform::TraceFile trace = [&] {
        try {
            return platform::TraceFile::load(a.positionals()[0]);
        } catch (const platform::TraceError& e) {
            throw UsageError(e.what());
        }
    }();
    platform::TraceSource source(std::move(trace));
    const MotionResult result = runMotion(source, profileFrom(a));
    // Known once the last row was read: at once for a file, at the end for a pipe.
    print(result, source.groundTruthSteps(), a.flag("json"));
    return 0;
}

int simulate(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("simulate takes no file");
    platform::SyntheticGait source(gaitFrom(a));
    print(runMotion(source, profileFrom(a)), std::nullopt, a.flag("json"));
    return 0;
}

int live(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("live takes no file");
    // The default listening time is 60 s, and the accepted range is 1 s to one day.
    const auto seconds = a.integer("seconds", 1, 24 * 60 * 60).value_or(60);
    platform::IioAccelerometer sensor(a.text("iio-root").value_or("/sys/bus/iio/devices"));
    const MotionResult result = runMotionLive(sensor, profileFrom(a), std::chrono::seconds(seconds));
    // A sensor failure is reported on stderr. The counts gathered so far are still printed, and
    // the exit code becomes 1.
    if (sensor.failure()) std::fprintf(stderr, "zelvan: the sensor stopped: %s\n", sensor.failure()->c_str());
    print(result, std::nullopt, a.flag("json"));
    return sensor.failure() ? 1 : 0;
}

// Shared help text for replay and simulate.
constexpr const char* kPrints =
    "Prints the steps, distance (dm), calories (0.1 kcal) and sleep-mode flips, and the\n"
    "counters of every 600 s slot. Runs as fast as the CPU allows, not in real time.";

}  // namespace

// The trace help says which units each accepted file format uses: g for the CSV and m/s^2 for the
// step-counter recording.
std::vector<Command> motionCommands() {
    return {
        {{"replay"}, "FILE", "Runs the motion engine on a recorded accelerometer trace.",
         std::string(kPrints) +
             "\nFILE is our CSV (header t_seconds,x,y,z; g) or an Oxford step-counter recording\n"
             "(m/s^2), whose true step count is printed beside.",
         withBodyAndJson({}), replay},
        {{"simulate"}, "", "Runs the motion engine on the walk simulator.", kPrints, withBodyAndJson(gaitOptions()),
         simulate},
        {{"live"}, "", "Runs the motion engine on the handset's accelerometer (Linux IIO) in real time.",
         "Without such a device it says so and exits with code 1.",
         withBodyAndJson({
             {"seconds", "N", "how long to listen, 1 to 86400 s (default 60)"},
             {"iio-root", "DIR", "where to look for IIO devices (default /sys/bus/iio/devices)"},
         }),
         live},
    };
}

}  // namespace zv::tool
