// Stores of one and of five years of ten-minute records (one per slot, 52,560 a year) for
// one profile:
//   1. inserting as the tracker stores them, one commit per record;
//   2. start-up as the app does it, in a fresh process each time: open the store, then the
//      account's fetchProfile with its day and week sums and caches; time and peak memory;
//      against the same start-up on an empty store as the baseline;
//   3. the history charts' reads after start-up: the seven-day series and today's records;
//   4. the upload payload of the last week.
// Usage: store_bench [YEARS...]      (default: 1 5; the child mode "startup DIR" is internal)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "motion/ZVBusinessFuction.h"
#include "platform/ManualRunLoop.h"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

const platform::Date kNow = platform::Date(platform::Duration(1'700'000'000'000));

// Child: one start-up, printed as "<ms> <peak kB> <day steps> <cached records>".
int startup(const std::string& directory) {
    platform::ManualRunLoop loop(kNow);
    platform::ScopedMainRunLoop installed(loop);
    const auto start = Clock::now();
    auto store = std::make_unique<data::ZVDataModel>(directory, "Zelvan_Fitness.sqlite", "SQLite");
    data::ZVAccount account(*store);
    account.fetchProfile();
    const double ms = msSince(start);
    std::printf("%.2f %ld %d %zu\n", ms, peakKilobytes(), account.currentWeekStepCount, account.cacheAdBymins.size());
    return 0;
}

struct Startup {
    double ms;
    long peakKb;
};

Startup runStartup(const char* self, const std::string& directory) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        execl(self, self, "startup", directory.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[256] = {};
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer - 1);
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    Startup s{};
    if (n <= 0 || std::sscanf(buffer, "%lf %ld", &s.ms, &s.peakKb) != 2) std::exit(1);
    return s;
}

Startup medianStartup(const char* self, const std::string& directory, int runs) {
    std::vector<Startup> all;
    for (int i = 0; i < runs; ++i) all.push_back(runStartup(self, directory));
    std::sort(all.begin(), all.end(), [](const Startup& a, const Startup& b) { return a.ms < b.ms; });
    return all[all.size() / 2];
}

constexpr int kSlotsPerDay = 144;
constexpr int kSlotsPerYear = 365 * kSlotsPerDay;

data::ADByMins slotRecord(int i) {
    data::ADByMins record;
    record.aMinsStepsCounts = 600 + i % 400;
    record.aMinsCalorie = 150 + i % 50;
    record.aMinsDistance = 4200 + i % 300;
    return record;
}

// A store in the directory with a signed-in account, on a manual clock.
struct Session {
    Session(const std::string& directory, platform::Date now)
        : loop(now), installed(loop), store(directory, "Zelvan_Fitness.sqlite", "SQLite"), account(store) {
        data::ZVProfile profile;
        profile.email = "bench@example.com";
        account.saveProfile(profile);
    }
    platform::ManualRunLoop loop;
    platform::ScopedMainRunLoop installed;
    data::ZVDataModel store;
    data::ZVAccount account;
};

// The tracker's way: every record its own commit.
void insertOneByOne(const std::string& directory, int records) {
    Session session(directory, kNow - std::chrono::minutes(10) * records);
    const auto start = Clock::now();
    for (int i = 0; i < records; ++i) {
        session.loop.advanceBy(std::chrono::minutes(10));
        session.account.saveAdByMins(slotRecord(i));
        session.store.saveContext();
    }
    const double ms = msSince(start);
    std::printf("insert   %d records, one commit each: %.0f ms, %.1f µs per record\n", records, ms,
                ms * 1000.0 / records);
}

// Years of history written a day per commit, up to now.
void populate(const std::string& directory, int records) {
    Session session(directory, kNow);
    for (int i = 0; i < records; ++i) {
        data::ADByMins record = slotRecord(i);
        record.caseDate = kNow - std::chrono::minutes(10) * (records - i);
        data::ManagedObject* object = session.store.createManagedObjectByName("ADByMins");
        object->setProfile(session.account.profileMO());
        for (const auto& [name, value] : record.properties_aps()) object->setValue(name, value);
        if (i % kSlotsPerDay == 0) session.store.saveContext();
    }
    session.store.saveContext();
}

// The charts' reads in a started process: median over repeated calls.
void chartReads(const std::string& directory) {
    platform::ManualRunLoop loop(kNow);
    platform::ScopedMainRunLoop installed(loop);
    data::ZVDataModel store(directory, "Zelvan_Fitness.sqlite", "SQLite");
    data::ZVAccount account(store);
    account.fetchProfile();
    std::vector<double> week, today;
    double steps = 0;
    for (int i = 0; i < 21; ++i) {
        auto start = Clock::now();
        const auto days = account.filterLastAdminsByDay(7);
        week.push_back(msSince(start));
        steps = days->back().stepsCounts;
        start = Clock::now();
        account.filterCurrentAdmins();
        today.push_back(msSince(start));
    }
    std::sort(week.begin(), week.end());
    std::sort(today.begin(), today.end());
    std::printf("charts   seven-day series %.3f ms, today's records %.3f ms (medians of 21; today %.0f steps)\n",
                week[10], today[10], steps);
}

void assembleWeek(const std::string& directory) {
    platform::ManualRunLoop loop(kNow);
    platform::ScopedMainRunLoop installed(loop);
    data::ZVDataModel store(directory, "Zelvan_Fitness.sqlite", "SQLite");
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        auto payload = motion::ZVBusinessFuction::assembleUploadData(store, kNow - std::chrono::hours(24 * 7), kNow);
        times.push_back(msSince(start));
        bytes = payload ? payload->size() : 0;
    }
    std::sort(times.begin(), times.end());
    std::printf("upload   payload of the last week: %zu bytes in %.2f ms (median of 20)\n", bytes, times[10]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "startup") return startup(argv[2]);
    std::vector<int> years;
    for (int i = 1; i < argc; ++i) years.push_back(std::atoi(argv[i]));
    if (years.empty()) years = {1, 5};
    const auto root = std::filesystem::temp_directory_path() / ("zv-store-bench-" + std::to_string(getpid()));
    const std::string empty = (root / "empty").string(), oneByOne = (root / "one-by-one").string();
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(oneByOne);

    insertOneByOne(oneByOne, 10 * kSlotsPerDay);
    const Startup base = medianStartup(argv[0], empty, 5);
    std::printf("startup  empty store: %.1f ms, peak %.1f MB (baseline)\n", base.ms, base.peakKb / 1024.0);
    for (int n : years) {
        const std::string directory = (root / ("years-" + std::to_string(n))).string();
        std::filesystem::create_directories(directory);
        const int records = n * kSlotsPerYear;
        populate(directory, records);
        const Startup full = medianStartup(argv[0], directory, 5);
        std::printf("startup  %d year(s), %d records: %.1f ms, peak %.1f MB; %.1f× the baseline's time "
                    "(median of 5 processes)\n",
                    n, records, full.ms, full.peakKb / 1024.0, full.ms / base.ms);
        chartReads(directory);
        assembleWeek(directory);
    }
    std::filesystem::remove_all(root);
    return 0;
}
