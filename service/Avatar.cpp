/*
 * Draws a member's default picture as raw RGB rows and hands them to Png::encode. The id is
 * scrambled into one 64-bit value whose remainder by 360 picks the disc's hue and whose bits from
 * 16 up pick which of 15 grid cells turn white. Each pixel is background unless it lies inside the
 * disc, where cells of a centred 5×5 grid are whitened with columns 3 and 4 copying columns 1 and
 * 0.
 */
#include "Avatar.h"

#include <array>
#include <vector>

#include "Png.h"

namespace zv::service {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kBackground{0xF4, 0xF4, 0xF4};
constexpr Rgb kPatternColour{0xFF, 0xFF, 0xFF};
constexpr int kGrid = 5;       // pattern cells per side, the right two mirroring the left two
constexpr int kCell = 12;      // pixels per cell
constexpr int kDiscRadius = 46;

// Neighbouring ids get unrelated colours and patterns.
std::uint64_t mixed(std::uint64_t x) {
    // Each shift-xor and multiply spreads every input bit over the whole word, so ids one apart
    // share no visible pattern.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A saturated, mid-bright colour of the given hue (0 to 359): white squares stand out on it.
Rgb colourOfHue(int hue) {
    constexpr int kHigh = 0xD8, kLow = 0x48;
    // Hue runs through six 60° sectors, each holding one channel high, one low and one ramping;
    // for hue 90, sector 1, rising is 72 + 144·30/60 = 144, falling is 216 − 72 = 144, giving
    // {144, 216, 72}.
    const int rising = kLow + (kHigh - kLow) * (hue % 60) / 60;
    const int falling = kHigh - (rising - kLow);
    const auto c = [](int v) { return static_cast<std::uint8_t>(v); };
    switch (hue / 60) {
    case 0: return {c(kHigh), c(rising), c(kLow)};
    case 1: return {c(falling), c(kHigh), c(kLow)};
    case 2: return {c(kLow), c(kHigh), c(rising)};
    case 3: return {c(kLow), c(falling), c(kHigh)};
    case 4: return {c(rising), c(kLow), c(kHigh)};
    default: return {c(kHigh), c(kLow), c(falling)};
    }
}

}  // namespace

std::string Avatar::png(std::int64_t memberId) {
    const std::uint64_t bits = mixed(static_cast<std::uint64_t>(memberId));
    const Rgb disc = colourOfHue(static_cast<int>(bits % 360));
    const std::uint64_t pattern = bits >> 16;  // 15 bits: 3 columns × 5 rows, the rest mirrored
    const int centre = static_cast<int>(kSize) / 2;
    // With kSize 96 the grid starts at 48 − 30 = 18 and ends at 77; its farthest corner is √1682 ≈
    // 41 pixels from the centre, inside the 46-pixel disc, so no cell is clipped.
    const int gridStart = centre - kGrid * kCell / 2;

    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t{kSize} * kSize * 3);
    for (int y = 0; y < static_cast<int>(kSize); ++y) {
        for (int x = 0; x < static_cast<int>(kSize); ++x) {
            const int dx = x - centre, dy = y - centre;
            Rgb pixel = kBackground;
            if (dx * dx + dy * dy <= kDiscRadius * kDiscRadius) {
                pixel = disc;
                const int column = (x - gridStart) / kCell, row = (y - gridStart) / kCell;
                // Integer division truncates towards zero, so pixels left of or above the grid
                // also get column or row 0; the gridStart tests keep them plain.
                if (x >= gridStart && y >= gridStart && column < kGrid && row < kGrid) {
                    // Columns 0, 1, 2 use themselves, 3 and 4 use 1 and 0; bit row·3 + half
                    // reaches at most 14, the 15 bits noted above.
                    const int half = column < kGrid / 2 + 1 ? column : kGrid - 1 - column;
                    if (pattern >> (row * 3 + half) & 1) pixel = kPatternColour;
                }
            }
            rgb.insert(rgb.end(), {pixel.r, pixel.g, pixel.b});
        }
    }
    return Png::encode(kSize, kSize, rgb);
}

}  // namespace zv::service
