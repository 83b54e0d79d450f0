#include "platform/SyntheticGait.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>

#include "platform/Sampling.h"

namespace zv::platform {

namespace {

constexpr double kMaxCadence = 5.0;     // faster steps are closer than the detector's 0.2 s minimum
constexpr double kMaxAmplitude = 2.0;   // the engine saturates at ±2 g anyway
constexpr double kMaxNoise = 1.0;
constexpr double kMaxDuration = 7 * 24 * 3600.0;
// Heel strike is sharper than mid-stance: a second harmonic of this weight sharpens the crest
// and flattens the trough, while cos θ + w·cos 2θ keeps a single minimum per cycle for w ≤ 1/4.
constexpr double kHarmonic = 0.2;
constexpr double kForwardSway = 0.25;
constexpr double kSidewaysSway = 0.3;

std::string show(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void require(bool ok, const std::string& message) {
    if (!ok) throw std::invalid_argument("synthetic gait: " + message);
}

}  // namespace

double SyntheticGait::defaultAmplitude(Gait gait) {
    return gait == Gait::Running ? 0.75 : 0.35;
}

SyntheticGait::SyntheticGait(const Options& options)
    : cadence_(options.cadence),
      amplitude_(options.amplitude.value_or(defaultAmplitude(options.gait))),
      noise_(options.noise),
      random_(options.seed) {
    require(std::isfinite(cadence_) && cadence_ > 0.0 && cadence_ <= kMaxCadence,
            "cadence must be above 0 and at most 5 steps per second, got " + show(cadence_));
    require(std::isfinite(amplitude_) && amplitude_ > 0.0 && amplitude_ <= kMaxAmplitude,
            "amplitude must be above 0 and at most 2 g, got " + show(amplitude_));
    require(std::isfinite(noise_) && noise_ >= 0.0 && noise_ <= kMaxNoise,
            "noise must be between 0 and 1 g, got " + show(noise_));
    if (options.duration) {
        const double d = *options.duration;
        require(std::isfinite(d) && d > 0.0 && d <= kMaxDuration,
                "duration must be above 0 and at most 7 days, got " + show(d) + " s");
        readings_ = std::llround(d / kSampleSeconds);
    }
}

std::optional<Acceleration> SyntheticGait::next() {
    if (readings_ && tick_ >= *readings_) return std::nullopt;
    const double t = static_cast<double>(tick_++) * kSampleSeconds;
    const double theta = 2.0 * std::numbers::pi * cadence_ * t;
    // Always drawn in the order x, y, z, so a seed fixes every reading. A standard normal is
    // scaled rather than a distribution built with the deviation, which must not be zero.
    const double nx = noise_ * gauss_(random_);
    const double ny = noise_ * gauss_(random_);
    const double nz = noise_ * gauss_(random_);
    return Acceleration{
        kSidewaysSway * amplitude_ * std::sin(theta / 2.0) + nx,
        kForwardSway * amplitude_ * std::sin(theta) + ny,
        1.0 + amplitude_ * (std::cos(theta) + kHarmonic * std::cos(2.0 * theta)) + nz,
    };
}

}  // namespace zv::platform
