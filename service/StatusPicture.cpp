/*
 * Draws the picture of a status from its id alone, so the same path always yields the same bytes
 * and nothing is stored. find parses the path, picks full or thumbnail size and hands the id to
 * png or gif. Both turn landscape's per-pixel palette indices into colours from paletteOf: png
 * expands them to RGB for Png::encode, and gif writes the indices themselves as uncompressed LZW
 * codes.
 */
#include "StatusPicture.h"

#include <array>
#include <regex>
#include <vector>

#include "Png.h"

namespace zv::service {
namespace {

constexpr const char* kDirectory = "/media/status/";

// Palette indices, row by row: a sky above hills, the hills' line and colours taken from the id.
std::vector<std::uint8_t> landscape(std::int64_t id, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t{width} * height);
    // Only seed % 5 is used below: it shifts the hill line sideways by one of five steps, so
    // different ids get hills in different places.
    const auto seed = static_cast<std::uint32_t>(id * 2654435761u);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t wave = (x * 8 / width + seed % 5) % 8;
            // Triangle profile: wave 0..4 pushes the hill line down by up to height/4 below the
            // middle. Example at 480x320 with seed % 5 = 2 and x = 0: wave 2, hill = 160 +
            // 2*320/16 = 200.
            const std::uint32_t hill = height / 2 + (wave < 4 ? wave : 8 - wave) * height / 16;
            // Index 0 above a third of the height (rows 0 to 105 at 320), 1 down to the hill line,
            // 2 for a band height/16 thick (20 rows), 3 below it.
            pixels.push_back(y < height / 3 ? 0 : y < hill ? 1 : (y < hill + height / 16 ? 2 : 3));
        }
    }
    return pixels;
}

std::array<std::uint8_t, 12> paletteOf(std::int64_t id) {
    // Only bytes 6 and 10 depend on the id; v stays within 0..127 for the positive ids find
    // passes.
    const auto v = static_cast<std::uint8_t>(id * 37 % 128);
    return {0x9C, 0xCF, 0xF0, 0xC8, 0xE6, 0xF8, static_cast<std::uint8_t>(0x40 + v / 2), 0x90, 0x40,
            0x30, static_cast<std::uint8_t>(0x60 + v), 0x30};
}

std::string png(std::int64_t id, std::uint32_t width, std::uint32_t height) {
    const auto palette = paletteOf(id);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t{width} * height * 3);
    for (const std::uint8_t index : landscape(id, width, height)) {
        rgb.insert(rgb.end(), palette.begin() + index * 3, palette.begin() + index * 3 + 3);
    }
    return Png::encode(width, height, rgb);
}

void putWord(std::string& out, std::uint32_t value) {
    // Low 16 bits, least significant byte first, as GIF stores its sizes.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

// A GIF without compression: with 7-bit literals every code is one byte, and a clear code
// before the table could grow past 8 bits keeps it so. Larger than a compressed GIF, and
// read by every decoder.
std::string gif(std::int64_t id, std::uint32_t width, std::uint32_t height) {
    constexpr std::uint8_t kMinCodeSize = 7, kClear = 128, kEnd = 129;
    constexpr int kLiteralsPerClear = 100;
    std::string out = "GIF89a";
    putWord(out, width);
    putWord(out, height);
    out += static_cast<char>(0x80 | 0x70 | 6);  // global palette of 128 entries, 8 bits a channel
    out += '\0';
    out += '\0';
    const auto palette = paletteOf(id);
    std::string colours(palette.begin(), palette.end());
    colours.resize(128 * 3, '\0');
    out += colours;
    out += ',';
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, width);
    putWord(out, height);
    out += '\0';
    out += static_cast<char>(kMinCodeSize);
    std::string codes;
    // Starts at the limit so the code stream opens with a clear code.
    int sinceClear = kLiteralsPerClear;
    for (const std::uint8_t index : landscape(id, width, height)) {
        if (sinceClear == kLiteralsPerClear) {
            codes += static_cast<char>(kClear);
            sinceClear = 0;
        }
        codes += static_cast<char>(index);
        ++sinceClear;
    }
    codes += static_cast<char>(kEnd);
    // GIF image data goes in sub-blocks of at most 255 bytes, each led by its length; the zero
    // byte written after the loop closes them.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
    out += ';';
    return out;
}

}  // namespace

std::string StatusPicture::thumbnailPath(std::int64_t statusId, const std::string& ext) {
    return kDirectory + std::to_string(statusId) + "_t." + ext;
}

std::string StatusPicture::fullPath(std::int64_t statusId, const std::string& ext) {
    return kDirectory + std::to_string(statusId) + "." + ext;
}

std::optional<StatusPicture::File> StatusPicture::find(const std::string& path) {
    static const std::regex pattern(R"(/media/status/([1-9][0-9]{0,17})(_t)?\.(png|gif))");
    std::smatch match;
    if (!std::regex_match(path, match, pattern)) return std::nullopt;
    // At most 18 digits with no leading zero, so stoll cannot overflow.
    const std::int64_t id = std::stoll(match[1].str());
    const bool thumbnail = match[2].matched;
    const std::uint32_t width = thumbnail ? kThumbnailWidth : kWidth;
    const std::uint32_t height = thumbnail ? kThumbnailHeight : kHeight;
    if (match[3].str() == "gif") return File{"image/gif", gif(id, width, height)};
    return File{"image/png", png(id, width, height)};
}

}  // namespace zv::service
