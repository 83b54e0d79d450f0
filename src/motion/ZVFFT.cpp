#include "motion/ZVFFT.h"

#include <limits>
#include <utility>

namespace zv::motion {

namespace {

// Division by 2 truncating toward zero, as the stages of the transform require.
std::int16_t half(std::int32_t x) { return static_cast<std::int16_t>(x / 2); }

// (a·2^15 ± t) / 2^16 truncated toward zero. The sum is formed in 64 bits: a Q15 product
// pair added to a full-scale value can pass the 32-bit range.
std::int16_t scaleSum(std::int16_t a, std::int64_t t) {
    return static_cast<std::int16_t>((static_cast<std::int64_t>(a) * 32768 + t) / 65536);
}

void butterfly(std::int16_t* real, std::int16_t* imag, int p, int q, int w) {
    const std::int32_t ar = real[p], ai = imag[p], br = real[q], bi = imag[q];
    if (w == 0) {
        real[p] = half(ar + br);
        real[q] = half(ar - br);
        imag[p] = half(ai + bi);
        imag[q] = half(ai - bi);
        return;
    }
    if (w == 16) {  // twiddle −j
        real[p] = half(ar + bi);
        real[q] = half(ar - bi);
        imag[p] = half(ai - br);
        imag[q] = half(ai + br);
        return;
    }
    std::int64_t sine, cosine;
    if (w < 16) {
        sine = ZVFFT::SinTable[w];
        cosine = ZVFFT::SinTable[16 - w];
    } else {
        sine = ZVFFT::SinTable[32 - w];
        cosine = -ZVFFT::SinTable[w - 16];
    }
    const std::int64_t tr = br * cosine + bi * sine;
    const std::int64_t ti = bi * cosine - br * sine;
    real[p] = scaleSum(static_cast<std::int16_t>(ar), tr);
    real[q] = scaleSum(static_cast<std::int16_t>(ar), -tr);
    imag[p] = scaleSum(static_cast<std::int16_t>(ai), ti);
    imag[q] = scaleSum(static_cast<std::int16_t>(ai), -ti);
}

}  // namespace

void ZVFFT::Bit_Reverse(std::int16_t* real) {
    // For i < 32 the 6-bit reversal of i is 2·BRTable[i] and that of i + 32 is one more,
    // so the 5-bit table covers all 64 positions.
    for (int i = 1; i < kBins; ++i) {
        const int j = 2 * BRTable[i];
        if (j > i) std::swap(real[i], real[j]);
        if (i + 32 < j + 1) std::swap(real[i + 32], real[j + 1]);
    }
}

void ZVFFT::Int_FFT(std::int16_t* real, std::int16_t* imag) {
    for (int p = 0; p < kPoints; p += 2) {
        const std::int32_t a = real[p], b = real[p + 1];
        real[p] = half(a + b);
        real[p + 1] = half(a - b);
        imag[p] = 0;
        imag[p + 1] = 0;
    }
    for (int span = 2, groups = kPoints / 4; span < kPoints; span *= 2, groups /= 2) {
        for (int start = 0; start < kPoints; start += 2 * span) {
            for (int k = 0; k < span; ++k) butterfly(real, imag, start + k, start + k + span, k * groups);
        }
    }
}

void ZVFFT::change(const std::int16_t* real, const std::int16_t* imag, std::int32_t* T) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    for (int k = 0; k < kBins; ++k) {
        const std::int64_t r = real[k], i = imag[k];
        const std::int64_t power = r * r + i * i;
        // Only −32768 on both parts passes the 32-bit range; a wrapped power would read as negative.
        T[k] = static_cast<std::int32_t>(power < kMax ? power : kMax);
    }
}

std::int16_t ZVFFT::GetMaxPowerAndFreq(const std::int32_t* T, int n, std::int32_t& max) {
    max = 0;
    std::int16_t index = 0;
    for (int k = 1; k < n; ++k) {
        if (T[k] > max) {
            max = T[k];
            index = static_cast<std::int16_t>(k);
        }
    }
    return index;
}

}  // namespace zv::motion
