/*
 * Tests the integer 64-point FFT the calorie meter uses. Bit_Reverse reorders a block, Int_FFT
 * transforms it in place with a scale of 1/64, change turns real and imaginary parts into power
 * per bin, and GetMaxPowerAndFreq finds the strongest bin above zero. analyse runs these four
 * steps in that order, as the meter does. The checks cover constant and impulse inputs, the
 * permutation, pure tones, agreement with a floating-point DFT, saturating power and the rules of
 * the peak search.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "motion/ZVFFT.h"

using zv::motion::ZVFFT;

namespace {

using Block = std::array<std::int16_t, ZVFFT::kPoints>;
using Power = std::array<std::int32_t, ZVFFT::kBins>;

struct Spectrum {
    Block real{}, imag{};
    Power power{};
    std::int32_t max = -1;
    std::int16_t index = -1;
};

// The meter's calling order on one block.
Spectrum analyse(const Block& samples, std::int16_t imagFill = 0) {
    Spectrum s;
    s.real = samples;
    s.imag.fill(imagFill);
    ZVFFT::Bit_Reverse(s.real.data());
    ZVFFT::Int_FFT(s.real.data(), s.imag.data());
    ZVFFT::change(s.real.data(), s.imag.data(), s.power.data());
    s.index = ZVFFT::GetMaxPowerAndFreq(s.power.data(), ZVFFT::kBins, s.max);
    return s;
}

Block tone(int bin, double amplitude, double phase = 0.0) {
    Block b{};
    for (int n = 0; n < ZVFFT::kPoints; ++n) {
        b[n] = static_cast<std::int16_t>(
            std::lround(512 + amplitude * std::cos(2 * std::numbers::pi * bin * n / ZVFFT::kPoints + phase)));
    }
    return b;
}

// Reverses the low six bits of i, since 64 = 2^6: 1 becomes 32 and 6 (000110) becomes 24 (011000).
int reversed6(int i) {
    int r = 0;
    for (int bit = 0; bit < 6; ++bit) r |= ((i >> bit) & 1) << (5 - bit);
    return r;
}

}  // namespace

TEST(ZVFFT, ConstantBlockKeepsOnlyBinZero) {
    for (std::int16_t c : {0, 1, -7, 512, 1023, -32768, 32767}) {
        Block block;
        block.fill(c);
        // Whatever the imaginary array holds on entry, the transform starts from a real signal.
        const Spectrum s = analyse(block, 99);
        EXPECT_EQ(s.real[0], c);
        EXPECT_EQ(s.imag[0], 0);
        for (int k = 1; k < ZVFFT::kPoints; ++k) {
            EXPECT_EQ(s.real[k], 0) << "c " << c << " bin " << k;
            EXPECT_EQ(s.imag[k], 0) << "c " << c << " bin " << k;
        }
        // Bin 0 keeps real² + imag² = c², but the peak search skips it, so a constant block
        // reports index 0 with max 0.
        EXPECT_EQ(s.power[0], std::int32_t{c} * c);
        EXPECT_EQ(s.index, 0);
        EXPECT_EQ(s.max, 0);
    }
}

// An impulse reaches every bin through all three butterfly kinds; halving 127 six times
// toward zero leaves 1, where rounding down would leave 2.
TEST(ZVFFT, EveryStageTruncatesTowardZero) {
    // -63/64 truncates to 0, and -128 halves six times to exactly -2, so truncation and an exact
    // power of two are both covered for each sign.
    const std::pair<std::int16_t, std::int16_t> cases[] = {{-127, -1}, {127, 1}, {-63, 0}, {-128, -2}};
    for (auto [impulse, bin] : cases) {
        Block real{}, imag{};
        real[0] = impulse;
        ZVFFT::Bit_Reverse(real.data());
        ZVFFT::Int_FFT(real.data(), imag.data());
        for (int k = 0; k < ZVFFT::kPoints; ++k) {
            EXPECT_EQ(real[k], bin) << impulse << " bin " << k;
            EXPECT_EQ(imag[k], 0) << impulse << " bin " << k;
        }
    }
}

TEST(ZVFFT, BitReverseIsTheFullSixBitPermutationAndItsOwnInverse) {
    Block block;
    for (int i = 0; i < ZVFFT::kPoints; ++i) block[i] = static_cast<std::int16_t>(i);
    ZVFFT::Bit_Reverse(block.data());
    for (int i = 0; i < ZVFFT::kPoints; ++i) EXPECT_EQ(block[i], reversed6(i)) << i;
    ZVFFT::Bit_Reverse(block.data());
    for (int i = 0; i < ZVFFT::kPoints; ++i) EXPECT_EQ(block[i], i);
}

TEST(ZVFFT, PureToneIsFoundAtItsBin) {
    struct Case {
        int bin;
        double amplitude, phase;
    };
    // Bins 1 and 31 test both ends of the searched range, and the two phase cases move power into
    // the imaginary part or split it between both parts.
    const Case cases[] = {
        {5, 256, 0}, {1, 256, 0}, {6, 40, 0}, {12, 40, 0}, {17, 256, 0}, {31, 256, 0},
        {5, 256, std::numbers::pi / 2},  // all of the tone's power in the imaginary part
        {9, 300, 1.0},
    };
    for (const Case& c : cases) {
        const Spectrum s = analyse(tone(c.bin, c.amplitude, c.phase));
        EXPECT_EQ(s.index, c.bin) << c.bin;
        // The 1/64 scaling leaves half the amplitude in the bin, less what the six
        // truncations take.
        EXPECT_NEAR(std::sqrt(s.max), c.amplitude / 2, 3.0) << c.bin;
        EXPECT_EQ(s.power[c.bin], s.max);
    }
}

// The transform against a floating-point DFT scaled by 1/64, both on the 10-bit samples the
// meter feeds and on full-scale 16-bit ones, where a 32-bit intermediate would wrap.
TEST(ZVFFT, MatchesTheScaledDftWithinTruncation) {
    // A fixed-seed linear congruential generator gives the same inputs on every run, using the top
    // 24 bits of its state.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>(seed >> 8);
    };
    struct Input {
        const char* name;
        Block block;
    };
    Input inputs[3] = {{"10-bit", {}}, {"full-scale", {}}, {"extremes", {}}};
    for (int n = 0; n < ZVFFT::kPoints; ++n) {
        inputs[0].block[n] = static_cast<std::int16_t>(next() % 1024);
        inputs[1].block[n] = static_cast<std::int16_t>(next() % 65536 - 32768);
        // The extremes input puts 32767 on every third sample and -32768 on the rest, driving
        // every sum near the limits of 16 bits.
        inputs[2].block[n] = (n % 3 == 0) ? std::int16_t{32767} : std::int16_t{-32768};
    }
    for (const Input& in : inputs) {
        Block real = in.block, imag{};
        ZVFFT::Bit_Reverse(real.data());
        ZVFFT::Int_FFT(real.data(), imag.data());
        for (int k = 0; k < ZVFFT::kPoints; ++k) {
            double re = 0, im = 0;
            for (int n = 0; n < ZVFFT::kPoints; ++n) {
                const double angle = 2 * std::numbers::pi * k * n / ZVFFT::kPoints;
                re += in.block[n] * std::cos(angle);
                im -= in.block[n] * std::sin(angle);
            }
            // A few counts of truncation, and the Q15 twiddles are a little short of 1.
            re /= ZVFFT::kPoints;
            im /= ZVFFT::kPoints;
            EXPECT_NEAR(real[k], re, 3.0 + std::abs(re) / 2000) << in.name << " bin " << k;
            EXPECT_NEAR(imag[k], im, 3.0 + std::abs(im) / 2000) << in.name << " bin " << k;
        }
    }
}

TEST(ZVFFT, PowerSaturatesInsteadOfWrapping) {
    Block real{}, imag{};
    real[0] = 3, imag[0] = -4;
    real[1] = -32768, imag[1] = -32768;
    real[2] = -32768, imag[2] = 32767;
    Power power{};
    ZVFFT::change(real.data(), imag.data(), power.data());
    // 3² + (−4)² = 25. For bin 1, 2 × 32768² = 2^31 is one past the int32 maximum, so it
    // saturates; for bin 2, 32768² + 32767² = 2147418113 still fits and is exact.
    EXPECT_EQ(power[0], 25);
    EXPECT_EQ(power[1], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(power[2], 32768 * 32768 + 32767 * 32767);
}

TEST(ZVFFT, PeakSearchSkipsBinZeroPrefersTheLowerBinAndStopsAtN) {
    struct Case {
        const char* name;
        std::array<std::pair<int, std::int32_t>, 3> bins;
        int n;
        std::int16_t index;
        std::int32_t max;
    };
    // A later bin wins only with strictly more power, so 700 at bin 4 beats 700 at bin 9. With
    // every bin above zero at 0, the search returns index 0 and max 0. With n = 16, the 900 at bin
    // 20 is never seen.
    const Case cases[] = {
        {"tie goes to the lower bin", {{{9, 700}, {4, 700}, {2, 699}}}, 32, 4, 700},
        {"bin zero is not a peak", {{{0, 5000}, {0, 5000}, {0, 5000}}}, 32, 0, 0},
        {"bins from n on are not searched", {{{20, 900}, {3, 10}, {3, 10}}}, 16, 3, 10},
        {"last bin", {{{31, 1}, {31, 1}, {31, 1}}}, 32, 31, 1},
    };
    for (const Case& c : cases) {
        Power power{};
        for (auto [bin, value] : c.bins) power[bin] = value;
        std::int32_t max = -1;
        EXPECT_EQ(ZVFFT::GetMaxPowerAndFreq(power.data(), c.n, max), c.index) << c.name;
        EXPECT_EQ(max, c.max) << c.name;
    }
}
