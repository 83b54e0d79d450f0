/*
 * Encodes an 8-bit RGB picture as a PNG without compression. encode puts a no-filter byte before
 * each pixel row and wraps the rows in zlib stored blocks through zlibStored. It then writes the
 * signature and the IHDR, IDAT and IEND chunks through putChunk, which appends each chunk's crc32.
 * zlibStored ends its stream with the adler32 of the raw rows.
 */
#include "Png.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace zv::service {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxStoredBlock = 65535;
constexpr std::uint8_t kNoFilter = 0;

void putBigEndian(Bytes& out, std::uint32_t value) {
    // The most significant byte comes first: 0x0102 is written as 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data, and the CRC of type and data.
void putChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // typeAt marks where the type starts, so the CRC leaves out the length field.
    putBigEndian(out, Png::crc32(std::span(out).subspan(typeAt)));
}

// A zlib stream of stored deflate blocks: a block carries at most 65535 bytes, its length
// little-endian and then that length's complement.
Bytes zlibStored(const Bytes& raw) {
    Bytes out{0x78, 0x01};  // deflate, 32 KiB window, no preset dictionary; 0x7801 % 31 == 0
    std::size_t at = 0;
    do {
        // A 70000-byte input gives a 65535-byte block and then a final block of 4465 bytes.
        const std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        // In this block header byte, 1 marks the final block, and the zero type bits mean stored.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        // ~length is computed in size_t and the casts keep its two low bytes, so a length of 5
        // gives FA FF.
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    putBigEndian(out, Png::adler32(raw));
    return out;
}

}  // namespace

std::uint32_t Png::crc32(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < t.size(); ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Png::adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : bytes) {
        // Reducing at every byte keeps both sums below the modulus, so they never overflow; an
        // empty input gives 1.
        a = (a + byte) % kModulus;
        b = (b + a) % kModulus;
    }
    return b << 16 | a;
}

std::string Png::encode(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb) {
    // The width is widened to size_t before multiplying, so width * 3 cannot wrap in 32 bits.
    const std::size_t rowBytes = std::size_t{width} * 3;
    if (width == 0 || height == 0 || rgb.size() != rowBytes * height) {
        throw std::invalid_argument("the pixels do not fill the picture");
    }
    Bytes header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit depth, RGB, deflate, no filter, no interlace

    Bytes raw;
    // Each row gains one filter byte: a 2-by-2 picture has 7-byte rows, 14 bytes in all.
    raw.reserve((rowBytes + 1) * height);
    for (std::size_t row = 0; row < height; ++row) {
        raw.push_back(kNoFilter);
        const auto from = rgb.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
        raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(rowBytes));
    }

    Bytes out(kSignature.begin(), kSignature.end());
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", zlibStored(raw));
    putChunk(out, "IEND", {});
    return std::string(out.begin(), out.end());
}

}  // namespace zv::service
