/*
 * Builds the two track commands, which differ only in their accelerometer source: a trace file or
 * a synthetic gait. Both run through track. It installs a manual run loop, opens the store and
 * feeds samples on each simulated minute until the source ends. It then posts the background
 * notification, releases the tracker and checks the save. Last, it prints the records stored
 * between the start time and the loop's final time.
 */
#include "TrackCommands.h"

#include <cstdio>
#include <memory>

#include "GaitOptions.h"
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

int track(const Arguments& a, std::unique_ptr<platform::AccelerometerSource> source) {
    const platform::Date start = a.text("start") ? parseDateTimeOption("start", *a.text("start"))
                                                 : platform::RunLoop::currentTime();
    // The manual loop starts at the given or current time and stays installed as the main run loop
    // for the whole run; the session and notifier are created after it and destroyed before it.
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
    // The tracker is released after the background notification and before requireSaved, so a
    // failed final save is reported before any records are printed.
    motion::ZVFitnessTrackerManager::releaseShareInstance();
    session.requireSaved();

    const auto records = motion::ZVBusinessFuction::recordsInRange(session.store(), start, loop.now());
    printRecords(records, feed.delivered(), a.flag("json"));
    return 0;
}

int trackReplay(const Arguments& a) {
    if (a.positionals().size() != 1) throw UsageError("expected one trace FILE");
    std::unique_ptr<platform::AccelerometerSource> source;
    try {
        source = std::make_unique<platform::TraceSource>(platform::TraceFile::load(a.positionals()[0]));
    } catch (const platform::TraceError& e) {
        throw UsageError(e.what());
    }
    return track(a, std::move(source));
}

int trackSimulate(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("track simulate takes no file");
    return track(a, std::make_unique<platform::SyntheticGait>(gaitFrom(a)));
}

// Appends the start time, data directory and json options to a command's own options; replay has
// none of its own, and simulate has the gait options.
std::vector<Option> withStoreOptions(std::vector<Option> options) {
    options.push_back({"start", "\"YYYY-MM-DD HH:MM:SS\"",
                       "local time the run starts at (default now, so records may fall after now)"});
    options.push_back(kDataOption);
    options.push_back({"json", "", "print the stored records as one JSON object"});
    return options;
}

constexpr const char* kTrackDetails =
    "Runs the tracker as the app does: the meters, a record for every ten-minute slot that has\n"
    "steps, the local-midnight day change (steps of a slot still open at midnight are stored at\n"
    "23:59:59 of their day), and at the end the save the app makes when it leaves the\n"
    "foreground. A store without a profile first gets the default one (see profile show).\n"
    "Prints the records it stored.";

}  // namespace

std::vector<Command> trackCommands() {
    return {
        {{"track", "replay"}, "FILE", "Tracks a recorded accelerometer trace into the store.", kTrackDetails,
         withStoreOptions({}), trackReplay},
        {{"track", "simulate"}, "", "Tracks a simulated walk into the store.", kTrackDetails,
         withStoreOptions(gaitOptions()), trackSimulate},
    };
}

}  // namespace zv::tool
