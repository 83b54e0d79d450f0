#pragma once

#include <array>
#include <cstdint>

#include "motion/ZVBase.h"
#include "motion/ZVFFT.h"
#include "platform/RunLoop.h"

namespace zv::motion {

using Axes16 = std::array<std::int16_t, 3>;  // index 0 = x, 1 = y, 2 = z

// Classifier and accumulator state of the calorie meter, in its declared order.
struct CalorieState {
    std::int16_t _sample_count = 0;
    std::int16_t sampleFFT = 0;
    Axes16 value0{}, value1{}, value2{}, value3{};
    Axes16 _adresult{};
    Axes _variance{};
    std::int32_t walkRun = 0;
    std::int32_t validAxis = 0;
    std::int32_t startGame = 0;
    // 32 bits: one block at c = 190 for a heavy user plus a remainder of 1000 passes 16 bits.
    std::int32_t calsUnit = 0;
    std::int16_t moveThrold = 1280;
    std::int16_t runWalkThrold = 1280;
    std::int16_t sleepThrold = 32;
    std::int32_t maxPower = 0;
    std::int16_t ind = 0;
    std::int32_t curVariance = 0;
    std::int16_t realStepLength = 0;
};

// FFT input and output block of one axis.
struct FFTData {
    std::array<std::int16_t, ZVFFT::kPoints> Real{};
    std::array<std::int16_t, ZVFFT::kPoints> Imag{};
};

// The calorie meter: tells still from moving by the variance of four-sample blocks, finds
// the cadence of a moving block with the FFT, tells walking from running by the peak's
// power, and turns each block into calories (0.1 kcal) from the profile's weight and step
// length. In sleep mode it only counts movement flips. Its moving state and step length
// are handed on to the step detector.
class ZVCalorie final : public ZVBase {
public:
    // Heaviest body weight (kg) counted; a larger profile value counts as this.
    static constexpr std::int32_t kMaxWeightKg = 650;
    // Longer than any stride a person runs; keeps the distance arithmetic far from overflow.
    static constexpr std::int32_t kMaxStepLengthCm = 400;

    explicit ZVCalorie(std::int32_t mode);

    void setupMeter() override;
    void resetMeter() override;

    // Per-tick work (every 0.05 s) on the latest stored sample.
    void startCaculateCalorie();

    const CalorieState& cc() const { return cc_; }
    void setCc(const CalorieState& cc) { setAndNotify(cc_, cc, "cc"); }
    const FFTData& fftData() const { return fftData_; }
    void setFftData(const FFTData& data) { setAndNotify(fftData_, data, "fftData"); }
    std::int32_t curCalorie() const { return curCalorie_; }
    void setCurCalorie(std::int32_t v) { setAndNotify(curCalorie_, v, "curCalorie"); }
    std::int32_t curDayCalorie() const { return curDayCalorie_; }
    void setCurDayCalorie(std::int32_t v) { setAndNotify(curDayCalorie_, v, "curDayCalorie"); }
    std::int16_t curFlipCounts() const { return curFlipCounts_; }
    void setCurFlipCounts(std::int16_t v) { setAndNotify(curFlipCounts_, v, "curFlipCounts"); }
    std::int16_t curDayFilpCounts() const { return curDayFilpCounts_; }
    void setCurDayFilpCounts(std::int16_t v) { setAndNotify(curDayFilpCounts_, v, "curDayFilpCounts"); }
    ZVBase* pedometerDelegete() const { return pedometerDelegete_; }
    void setPedometerDelegete(ZVBase* meter) { setAndNotify(pedometerDelegete_, meter, "pedometerDelegete"); }
    const platform::Timer& calorieTimer() const { return calorieTimer_; }

protected:
    void observeValueForKeyPath(std::string_view key) override;

private:
    void stillTick();
    void movingTick();
    void closeStillBlock();
    void analyseBlock();
    void addCalories(std::int32_t units);
    void shiftHistory(int axis, std::int32_t sample);
    int dominantAxis() const;

    platform::Timer calorieTimer_;
    CalorieState cc_;
    FFTData fftData_;
    std::int32_t curCalorie_ = 0;
    std::int32_t curDayCalorie_ = 0;
    std::int16_t curFlipCounts_ = 0;
    std::int16_t curDayFilpCounts_ = 0;
    ZVBase* pedometerDelegete_ = nullptr;
    platform::Subscription dayCalorieObservation_;
    platform::Subscription moveStatusObservation_;
    platform::Subscription stepLengthObservation_;
};

}  // namespace zv::motion
