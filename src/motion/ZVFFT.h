#pragma once

#include <array>
#include <cstdint>

namespace zv::motion {

// 64-point forward FFT in 16-bit fixed point, used to find the dominant frequency of a
// block of one accelerometer axis. Every stage halves its outputs, so the result is the
// DFT scaled by 1/64 and the intermediates stay in range for any 16-bit input.
class ZVFFT {
public:
    static constexpr int kPoints = 64;
    static constexpr int kBins = kPoints / 2;

    // floor(32768 × sin(k·π/32)): the first quarter wave of the 64-point circle in Q15.
    static constexpr std::array<std::int16_t, 16> SinTable{
        0, 3211, 6392, 9512, 12539, 15446, 18204, 20787, 23170, 25330, 27245, 28898, 30273, 31357, 32138, 32610,
    };
    // 5-bit bit reversal of the index.
    static constexpr std::array<std::int16_t, 32> BRTable{
        0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30,
        1, 17, 9, 25, 5, 21, 13, 29, 3, 19, 11, 27, 7, 23, 15, 31,
    };

    ZVFFT() = delete;

    // Permutes 64 values in place into 6-bit bit-reversed order.
    static void Bit_Reverse(std::int16_t* real);
    // Transforms 64 bit-reversed real samples in place; the imaginary input is ignored.
    static void Int_FFT(std::int16_t* real, std::int16_t* imag);
    // Power of the lower 32 bins into T, saturated at the largest 32-bit value.
    static void change(const std::int16_t* real, const std::int16_t* imag, std::int32_t* T);
    // Bin 1 … n − 1 with the largest power (the lowest on a tie) and that power in max;
    // 0 and 0 when no bin has power.
    static std::int16_t GetMaxPowerAndFreq(const std::int32_t* T, int n, std::int32_t& max);
};

}  // namespace zv::motion
