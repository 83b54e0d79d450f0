#include "motion/ZVCalorie.h"

#include <algorithm>
#include <limits>

#include "data/ZVAccount.h"
#include "platform/Sampling.h"

namespace zv::motion {

namespace {

constexpr std::int32_t kUnitsPerCount = 1000;  // accumulator units in one 0.1 kcal

// The block arithmetic is exact for 10-bit samples; a state seeded with arbitrary 16-bit
// values must still not overflow, so wide results are held at the 32-bit limits.
std::int32_t saturate32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A day of movement in sleep mode can pass the 16-bit range; the count stops at the top.
std::int16_t incremented(std::int16_t v) {
    return v < std::numeric_limits<std::int16_t>::max() ? static_cast<std::int16_t>(v + 1) : v;
}

// Body weight in kg as the formulas use it: a negative or absurd profile value must not
// take calories away or run the accumulator out of range.
std::int32_t weightKg() { return std::clamp(data::current::weightP(), 0, ZVCalorie::kMaxWeightKg); }

// Step lengths in cm are held the same way: the step detector multiplies them by its steps.
std::int32_t stepLengthCm(std::int32_t profileValue) {
    return std::clamp(profileValue, 0, ZVCalorie::kMaxStepLengthCm);
}

}  // namespace

ZVCalorie::ZVCalorie(std::int32_t mode) : ZVBase(mode) {
    setupMeter();
    dayCalorieObservation_ = observeOwnKey("curDayCalorie");
    moveStatusObservation_ = observeOwnKey("moveStatus");
    stepLengthObservation_ = observeOwnKey("curStepLength");
}

void ZVCalorie::setupMeter() {
    ZVBase::setupMeter();
    setCurDayFilpCounts(0);
    setCurDayCalorie(data::current::currentDayCalorie());
}

void ZVCalorie::resetMeter() {
    ZVBase::resetMeter();
    setCurDayFilpCounts(0);
    setCurFlipCounts(0);
    setCurDayCalorie(0);
    setCurCalorie(0);
}

void ZVCalorie::observeValueForKeyPath(std::string_view key) {
    ZVBase::observeValueForKeyPath(key);
    if (key == "moveStatus") {
        if (pedometerDelegete_) pedometerDelegete_->setMoveStatus(moveStatus());
    } else if (key == "curStepLength") {
        if (pedometerDelegete_) pedometerDelegete_->setCurStepLength(curStepLength());
    } else if (key == "enabled") {
        calorieTimer_.invalidate();
        if (enabled()) {
            calorieTimer_ = platform::RunLoop::main().scheduleTimer(platform::kSampleInterval, true, [this] {
                startCaculateCalorie();
            });
        }
    }
}

void ZVCalorie::startCaculateCalorie() {
    if (moveStatus() == 0) {
        stillTick();
    } else {
        movingTick();
    }
}

void ZVCalorie::stillTick() {
    for (int i = 0; i < 3; ++i) {
        // The snapped value stays stored, so a tick that sees no new sample reads it too.
        std::int32_t& sample = avs_.acelerateValue[i];
        const std::int32_t last = cc_.value0[i];
        if (last - 4 < sample && sample < last + 4) sample = last;
        shiftHistory(i, sample);
    }
    ++cc_._sample_count;
    if (cc_._sample_count > 3) closeStillBlock();
}

void ZVCalorie::closeStillBlock() {
    cc_._sample_count = 0;
    cc_.curVariance = 0;
    for (int i = 0; i < 3; ++i) {
        const std::int64_t m = cc_._adresult[i];
        const auto sq = [m](std::int16_t v) { return (v - m) * (v - m); };
        cc_._variance[i] = saturate32((sq(cc_.value0[i]) + sq(cc_.value1[i]) + sq(cc_.value2[i]) + sq(cc_.value3[i])) / 4);
        cc_.curVariance = saturate32(std::int64_t{cc_.curVariance} + cc_._variance[i]);
    }

    if (curretMode() != kActivityMode) {
        if (cc_.curVariance > cc_.sleepThrold) {
            setCurFlipCounts(incremented(curFlipCounts_));
            setCurDayFilpCounts(incremented(curDayFilpCounts_));
        }
        return;
    }

    if (cc_.curVariance > cc_.moveThrold) {
        setMoveStatus(1);
        cc_.sampleFFT = 4;
        const int a = dominantAxis();
        fftData_.Real[0] = cc_.value3[a];
        fftData_.Real[1] = cc_.value2[a];
        fftData_.Real[2] = cc_.value1[a];
        fftData_.Real[3] = cc_.value0[a];
        std::fill_n(fftData_.Imag.begin(), 4, std::int16_t{0});
        return;
    }

    setMoveStatus(0);
    // A still block has curVariance ≤ moveThrold, so k is 0 … 13; a zero variance needs no
    // division (and a zero threshold would allow none).
    const std::int32_t k = cc_.curVariance > 0 ? cc_.curVariance * 13 / cc_.moveThrold : 0;
    addCalories(weightKg() * k / 20);
}

void ZVCalorie::movingTick() {
    for (int i = 0; i < 3; ++i) shiftHistory(i, avs_.acelerateValue[i]);
    // Only a seeded state can hold a write position outside the block; it starts a new one.
    if (cc_.sampleFFT < 0 || cc_.sampleFFT >= ZVFFT::kPoints) cc_.sampleFFT = 0;
    const int a = dominantAxis();
    fftData_.Real[cc_.sampleFFT] = cc_.value0[a];
    fftData_.Imag[cc_.sampleFFT] = 0;
    ++cc_.sampleFFT;
    if (cc_.sampleFFT >= ZVFFT::kPoints) analyseBlock();
}

void ZVCalorie::analyseBlock() {
    cc_.sampleFFT = 0;
    setMoveStatus(0);

    std::array<std::int32_t, ZVFFT::kBins> power;
    ZVFFT::Bit_Reverse(fftData_.Real.data());
    ZVFFT::Int_FFT(fftData_.Real.data(), fftData_.Imag.data());
    ZVFFT::change(fftData_.Real.data(), fftData_.Imag.data(), power.data());
    cc_.ind = ZVFFT::GetMaxPowerAndFreq(power.data(), ZVFFT::kBins, cc_.maxPower);

    // Cadence in tenths of a hertz: each bin is 20/64 Hz. An out-of-range cadence counts
    // as a typical one, not as the limit.
    std::int32_t f = cc_.ind * 200 / 64;
    std::int64_t c;
    if (cc_.maxPower > cc_.runWalkThrold) {
        cc_.walkRun = 1;
        setCurStepLength(stepLengthCm(data::current::runLengthP()));
        if (f > 50) f = 30;
        if (f < 15) f = 15;
        c = std::int64_t{curStepLength()} * f / 18 - 47;
    } else {
        cc_.walkRun = 0;
        setCurStepLength(stepLengthCm(data::current::walkLengthP()));
        if (f > 35) f = 20;
        c = std::int64_t{curStepLength()} * f / 61 + 12;
    }
    c = std::clamp<std::int64_t>(c, 10, 200) - 10;
    addCalories(weightKg() * static_cast<std::int32_t>(c));
}

void ZVCalorie::addCalories(std::int32_t units) {
    cc_.calsUnit = saturate32(std::int64_t{cc_.calsUnit} + units);
    // The remainder (1000 or less) is kept for later blocks.
    while (cc_.calsUnit > kUnitsPerCount) {
        setCurCalorie(curCalorie_ + 1);
        setCurDayCalorie(curDayCalorie_ + 1);
        cc_.calsUnit -= kUnitsPerCount;
    }
}

void ZVCalorie::shiftHistory(int axis, std::int32_t sample) {
    cc_.value3[axis] = cc_.value2[axis];
    cc_.value2[axis] = cc_.value1[axis];
    cc_.value1[axis] = cc_.value0[axis];
    cc_.value0[axis] = static_cast<std::int16_t>(sample);
    // Summed in 16 bits, like the stored samples.
    const auto sum = static_cast<std::int16_t>(cc_.value0[axis] + cc_.value1[axis] + cc_.value2[axis] + cc_.value3[axis]);
    cc_._adresult[axis] = static_cast<std::int16_t>(sum / 4);
}

int ZVCalorie::dominantAxis() const {
    int a = 0;
    for (int i = 1; i < 3; ++i) {
        if (cc_._variance[i] > cc_._variance[a]) a = i;
    }
    return a;
}

}  // namespace zv::motion
