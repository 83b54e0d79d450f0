#include "TrackCommands.h"

#include <cstdio>
#include <memory>

#include "Arguments.h"
#include "JsonWriter.h"
#include "RecordOutput.h"
#include "StoreSession.h"
#include "UsageError.h"
#include "motion/ZVBusinessFuction.h"
#include "motion/ZVFitnessTrackerManager.h"
#include "platform/AccelerometerFeed.h"
#include "platform/LocalTime.h"
#include "platform/ManualRunLoop.h"
#include "platform/MidnightNotifier.h"
#include "platform/NotificationCenter.h"
#include "platform/SyntheticGait.h"
#include "platform/TraceFile.h"
#include "platform/TraceSource.h"

namespace zv::tool {
namespace {

constexpr const char* kUsage =
    "usage: zelvan track replay FILE [--start \"YYYY-MM-DD HH:MM:SS\"] [--data DIR] [--json]\n"
    "       zelvan track simulate --minutes N --cadence HZ [--run] [--seed N] [--start ...] [--data DIR] [--json]";

std::unique_ptr<platform::AccelerometerSource> sourceFor(const std::string& kind, const Arguments& a) {
    if (kind == "replay") {
        if (a.positionals().size() != 1) throw UsageError(kUsage);
        try {
            return std::make_unique<platform::TraceSource>(platform::TraceFile::load(a.positionals()[0]));
        } catch (const platform::TraceError& e) {
            throw UsageError(e.what());
        }
    }
    if (!a.positionals().empty()) throw UsageError(kUsage);
    platform::SyntheticGait::Options options;
    options.gait = a.flag("run") ? platform::SyntheticGait::Gait::Running : platform::SyntheticGait::Gait::Walking;
    options.cadence = a.number("cadence", 0.1, 5.0).value_or(1.8);
    options.duration = a.number("minutes", 0.05, 7 * 24 * 60).value_or(10.0) * 60.0;
    options.seed = static_cast<std::uint32_t>(a.integer("seed", 0, 0xFFFFFFFF).value_or(1));
    return std::make_unique<platform::SyntheticGait>(options);
}

}  // namespace

int trackCommand(const std::vector<std::string>& args) {
    if (args.empty() || (args[0] != "replay" && args[0] != "simulate")) throw UsageError(kUsage);
    const Arguments a({args.begin() + 1, args.end()}, {"data", "start", "minutes", "cadence", "seed"}, {"run", "json"});
    const platform::Date start = a.text("start") ? parseDateTimeOption("start", *a.text("start"))
                                                 : platform::RunLoop::currentTime();
    std::unique_ptr<platform::AccelerometerSource> source = sourceFor(args[0], a);

    platform::ManualRunLoop loop(start);
    platform::ScopedMainRunLoop installed(loop);
    StoreSession session(a.text("data"));
    session.ensureProfile();
    platform::MidnightNotifier midnight;

    auto& tracker = motion::ZVFitnessTrackerManager::shareInstance();
    bool finished = false;
    platform::AccelerometerFeed feed(platform::AccelerometerDevice::sharedAccelerometer(), *source,
                                     [&] { finished = true; });
    // The feed starts first so that on every tick the meters see that tick's sample.
    feed.start();
    tracker.enableTracker();
    while (!finished) loop.advanceBy(std::chrono::minutes(1));
    platform::NotificationCenter::defaultCenter().post(platform::kDidEnterBackgroundNotification);
    motion::ZVFitnessTrackerManager::releaseShareInstance();

    const auto records = motion::ZVBusinessFuction::recordsInRange(session.store(), start, loop.now());
    printRecords(records, feed.delivered(), a.flag("json"));
    return 0;
}

}  // namespace zv::tool
