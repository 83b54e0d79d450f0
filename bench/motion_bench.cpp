// Cost of the motion engine per sample: the sample hub, both meters and the timer dispatch
// of the manual run loop over a simulated day, against the dispatch alone as the baseline.
// Allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "motion/ZVCalorie.h"
#include "motion/ZVFFT.h"
#include "motion/ZVPedometer.h"
#include "platform/AccelerometerFeed.h"
#include "platform/ManualRunLoop.h"
#include "platform/SyntheticGait.h"
#include "platform/Sampling.h"

namespace {
// Counts every call of the replaced operator new in the process; runDay reads it just before and
// just after the timed advance and keeps only the difference, so setup allocations are not
// counted.
std::atomic<long long> gAllocations{0};
}

// A zero-byte request still asks malloc for one byte, so a non-null pointer comes back; when
// malloc fails it throws std::bad_alloc without calling a new-handler.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both the unsized and the sized delete go to free, matching the malloc in operator new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zv;
// 86,400 seconds at 20 samples a second.
constexpr long long kDaySamples = 24LL * 60 * 60 * 20;  // 1,728,000

// Ten seconds of a synthetic walk, played in a loop, so generating samples costs nothing.
class LoopedWalk : public platform::AccelerometerSource {
public:
    // The gait is generated once here at cadence 1.9; total is how many samples next() hands out
    // before it ends, whatever the walk's own length.
    explicit LoopedWalk(long long total) : remaining_(total) {
        platform::SyntheticGait::Options o;
        o.cadence = 1.9;
        o.duration = 10.0;
        platform::SyntheticGait gait(o);
        while (auto a = gait.next()) samples_.push_back(*a);
    }
    // remaining_ counts down on every call, so with a total of 3 the first three calls return
    // samples and the fourth returns nullopt; index_ wraps to replay the stored walk.
    std::optional<platform::Acceleration> next() override {
        if (remaining_-- <= 0) return std::nullopt;
        const auto& a = samples_[index_];
        index_ = (index_ + 1) % samples_.size();
        return a;
    }

private:
    std::vector<platform::Acceleration> samples_;
    std::size_t index_ = 0;
    long long remaining_;
};

// Every iteration builds a fresh loop, source, meters and feed with timing paused, so only
// advanceBy is measured; withMeters false leaves the dispatch alone as the baseline.
void runDay(benchmark::State& state, bool withMeters) {
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fixed start date makes every iteration simulate the same day.
        platform::ManualRunLoop loop(platform::Date(platform::Duration(1'300'000'000'000)));
        platform::ScopedMainRunLoop installed(loop);
        LoopedWalk source(kDaySamples);
        // pedometer is declared before calorie, so it is destroyed after calorie, which holds a
        // pointer to it as its delegate.
        std::optional<motion::ZVPedometer> pedometer;
        std::optional<motion::ZVCalorie> calorie;
        if (withMeters) {
            pedometer.emplace(motion::ZVBase::kActivityMode);
            calorie.emplace(motion::ZVBase::kActivityMode);
            calorie->setPedometerDelegete(&*pedometer);
        }
        platform::AccelerometerFeed feed(platform::AccelerometerDevice::sharedAccelerometer(), source);
        feed.start();
        if (withMeters) {
            calorie->setEnabled(true);
            pedometer->setEnabled(true);
        }
        // Taken after all setup, so only allocations made while the day runs are counted.
        const long long before = gAllocations.load();
        state.ResumeTiming();

        // The clock moves exactly kDaySamples sample intervals, the span the source was sized to
        // fill.
        loop.advanceBy(kDaySamples * platform::kSampleInterval);

        state.PauseTiming();
        allocations += gAllocations.load() - before;
        // Reading the step count keeps the meters' work from being discarded.
        if (withMeters) benchmark::DoNotOptimize(pedometer->curDayStepCounts());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDaySamples);
    // An inverted rate turns samples per second into time per sample.
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kDaySamples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Allocations averaged per simulated day over all iterations.
    state.counters["allocs_per_day"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_DayDispatchOnly(benchmark::State& state) { runDay(state, false); }
void BM_DayHubAndMeters(benchmark::State& state) { runDay(state, true); }

// The input is refilled every iteration because the transform works in place on real and imag; for
// example n = 6 gives 512 + (222 % 200) = 534.
void BM_FFTBlock(benchmark::State& state) {
    std::array<std::int16_t, 64> real{}, imag{};
    std::array<std::int32_t, 32> power{};
    for (auto _ : state) {
        for (int n = 0; n < 64; ++n) {
            real[n] = static_cast<std::int16_t>(512 + (n * 37 % 200));
            imag[n] = 0;
        }
        // Bit_Reverse reorders real before Int_FFT, then change writes 32 values into power for
        // GetMaxPowerAndFreq to scan.
        motion::ZVFFT::Bit_Reverse(real.data());
        motion::ZVFFT::Int_FFT(real.data(), imag.data());
        motion::ZVFFT::change(real.data(), imag.data(), power.data());
        std::int32_t max = 0;
        benchmark::DoNotOptimize(motion::ZVFFT::GetMaxPowerAndFreq(power.data(), 32, max));
    }
}

BENCHMARK(BM_DayDispatchOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DayHubAndMeters)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FFTBlock);

}  // namespace

BENCHMARK_MAIN();
