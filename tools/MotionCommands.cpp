#include "MotionCommands.h"

#include <cstdio>
#include <optional>

#include "Arguments.h"
#include "JsonWriter.h"
#include "MotionRun.h"
#include "UsageError.h"
#include "platform/IioAccelerometer.h"
#include "platform/SyntheticGait.h"
#include "platform/TraceFile.h"
#include "platform/TraceSource.h"

namespace zv::tool {
namespace {

const std::vector<std::string> kProfileOptions{"weight", "walk", "run", "mode"};

MeterProfile profileFrom(const Arguments& a) {
    MeterProfile p;
    p.weightKg = a.integer("weight", 0, 650).value_or(p.weightKg);
    p.walkLengthCm = a.integer("walk", 0, 300).value_or(p.walkLengthCm);
    p.runLengthCm = a.integer("run", 0, 400).value_or(p.runLengthCm);
    p.mode = a.integer("mode", 0, 1).value_or(p.mode);
    return p;
}

std::vector<std::string> withProfileOptions(std::vector<std::string> options) {
    options.insert(options.end(), kProfileOptions.begin(), kProfileOptions.end());
    return options;
}

void print(const MotionResult& r, std::optional<long long> groundTruth, bool json) {
    if (json) {
        JsonWriter w;
        w.beginObject();
        w.key("samples").value(r.samples).key("seconds").value(r.seconds);
        w.key("steps").value(r.steps).key("distance_dm").value(r.distance);
        w.key("calories_0_1kcal").value(r.calories).key("flips").value(r.flips);
        if (groundTruth) w.key("ground_truth_steps").value(*groundTruth);
        w.key("slots").beginArray();
        for (const SlotCounters& s : r.slots) {
            w.beginObject();
            w.key("start_s").value(s.startSeconds).key("end_s").value(s.endSeconds);
            w.key("steps").value(s.steps).key("distance_dm").value(s.distance);
            w.key("calories_0_1kcal").value(s.calories).key("flips").value(s.flips);
            w.endObject();
        }
        w.endArray().endObject();
        std::printf("%s\n", w.str().c_str());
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
    int index = 1;
    for (const SlotCounters& s : r.slots) {
        std::printf("%-6d %9.2f %9.2f %7d %12d %17d %6d\n", index++, s.startSeconds, s.endSeconds, s.steps,
                    s.distance, s.calories, s.flips);
    }
}

}  // namespace

int replayCommand(const std::vector<std::string>& args) {
    Arguments a(args, withProfileOptions({}), {"json"});
    if (a.positionals().size() != 1) throw UsageError("usage: zelvan replay FILE [--weight KG --walk CM --run CM --mode 0|1] [--json]");
    platform::TraceFile trace = [&] {
        try {
            return platform::TraceFile::load(a.positionals()[0]);
        } catch (const platform::TraceError& e) {
            throw UsageError(e.what());
        }
    }();
    const auto groundTruth = trace.groundTruthSteps();
    platform::TraceSource source(std::move(trace));
    print(runMotion(source, profileFrom(a)), groundTruth, a.flag("json"));
    return 0;
}

int simulateCommand(const std::vector<std::string>& args) {
    Arguments a(args, withProfileOptions({"minutes", "cadence", "seed"}), {"run", "json"});
    if (!a.positionals().empty()) throw UsageError("simulate takes no file");
    platform::SyntheticGait::Options options;
    options.gait = a.flag("run") ? platform::SyntheticGait::Gait::Running : platform::SyntheticGait::Gait::Walking;
    options.cadence = a.number("cadence", 0.1, 5.0).value_or(options.gait == platform::SyntheticGait::Gait::Running ? 2.8 : 1.8);
    options.duration = a.number("minutes", 0.05, 7 * 24 * 60).value_or(10.0) * 60.0;
    options.seed = static_cast<std::uint32_t>(a.integer("seed", 0, 0xFFFFFFFF).value_or(1));
    platform::SyntheticGait source(options);
    print(runMotion(source, profileFrom(a)), std::nullopt, a.flag("json"));
    return 0;
}

int liveCommand(const std::vector<std::string>& args) {
    Arguments a(args, withProfileOptions({"seconds", "iio-root"}), {"json"});
    if (!a.positionals().empty()) throw UsageError("usage: zelvan live [--seconds N] [--iio-root DIR] [--weight KG ...] [--json]");
    const auto seconds = a.integer("seconds", 1, 24 * 60 * 60).value_or(60);
    platform::IioAccelerometer sensor(a.text("iio-root").value_or("/sys/bus/iio/devices"));
    const MotionResult result = runMotionLive(sensor, profileFrom(a), std::chrono::seconds(seconds));
    if (sensor.failure()) std::fprintf(stderr, "zelvan: the sensor stopped: %s\n", sensor.failure()->c_str());
    print(result, std::nullopt, a.flag("json"));
    return sensor.failure() ? 1 : 0;
}

}  // namespace zv::tool
