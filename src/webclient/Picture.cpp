#include "webclient/Picture.h"

#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace {

// No allocation of the decoder may exceed what the largest allowed picture needs (16-bit
// RGBA rows with their filter bytes): a PNG of a few bytes can claim a 2 GiB chunk, and a
// small zlib stream can inflate to gigabytes, neither limited by the picture's size.
constexpr std::size_t kMaxAllocation =
    std::size_t{zv::webclient::Picture::kMaxSide} * zv::webclient::Picture::kMaxSide * 8 + zv::webclient::Picture::kMaxSide;

void* boundedMalloc(std::size_t size) { return size <= kMaxAllocation ? std::malloc(size) : nullptr; }
void* boundedRealloc(void* block, std::size_t size) { return size <= kMaxAllocation ? std::realloc(block, size) : nullptr; }

}  // namespace

// stb_image compiled in here, private to this file, and only with the decoders the service
// sends: every other format's decoder would be code reachable from downloaded bytes.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#define STBI_MALLOC(size) boundedMalloc(size)
#define STBI_REALLOC(block, size) boundedRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#include <stb_image.h>

namespace zv::webclient {

static_assert(STBI_MAX_DIMENSIONS == Picture::kMaxSide);

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

std::uint32_t little16(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

std::uint32_t little32(std::string_view b, std::size_t at) { return little16(b, at) | little16(b, at + 2) << 16; }

std::uint8_t byte(std::string_view b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }

// stb_image fills what a BMP, GIF or JPEG lacks at its end with black, so a download cut
// short would pass for a picture, and be cached as one. These walk the file's structure
// to its end, before stb_image reads any of it. (A PNG that is cut short fails in
// stb_image itself.)

bool completeBmp(std::string_view b) {
    if (b.size() < 26) return false;
    const std::uint64_t pixelsAt = little32(b, 10);
    const bool core = little32(b, 14) == 12;  // the oldest header, with 16-bit sizes
    if (!core && b.size() < 30) return false;
    const std::uint64_t width = core ? little16(b, 18) : little32(b, 18);
    const auto height = static_cast<std::int32_t>(core ? little16(b, 20) : little32(b, 22));
    const std::uint64_t bits = core ? little16(b, 24) : little16(b, 28);
    if (width > Picture::kMaxSide || height > Picture::kMaxSide || height < -Picture::kMaxSide) return false;
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    return pixelsAt + stride * rows <= b.size();
}

// Past a chain of data sub-blocks and its terminator, or false at the end of the bytes.
bool skipSubBlocks(std::string_view b, std::size_t& at) {
    for (;;) {
        if (at >= b.size()) return false;
        const std::size_t length = byte(b, at++);
        if (length == 0) return true;
        at += length;
    }
}

// Complete through the first image, the only one decoded.
bool completeGif(std::string_view b) {
    if (b.size() < 13) return false;
    std::size_t at = 13;
    if (byte(b, 10) & 0x80) at += 3u << ((byte(b, 10) & 7) + 1);
    for (;;) {
        if (at >= b.size()) return false;
        switch (byte(b, at)) {
            case 0x21:  // an extension: its label, then data sub-blocks
                at += 2;
                if (!skipSubBlocks(b, at)) return false;
                break;
            case 0x2c: {
                if (at + 10 > b.size()) return false;
                const std::uint8_t flags = byte(b, at + 9);
                at += 10;
                if (flags & 0x80) at += 3u << ((flags & 7) + 1);
                at += 1;  // the LZW code size
                return skipSubBlocks(b, at);
            }
            default: return false;
        }
    }
}

// stb_image 2.27 builds a Huffman table into 257 slots without checking that the codes
// counted in the table fit, so a table that counts more than 256 writes past them.
bool sensibleHuffmanTables(std::string_view segment) {
    for (std::size_t at = 0; at < segment.size();) {
        if (at + 17 > segment.size()) return false;
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) codes += byte(segment, at + i);
        if (codes > 256) return false;
        at += 17 + codes;
    }
    return true;
}

// Complete up to its end-of-image marker, with sound Huffman tables; anything after the
// end is no concern.
bool completeJpeg(std::string_view b, std::size_t at) {
    for (;;) {
        while (at < b.size() && byte(b, at) != 0xff) ++at;  // stb_image passes over junk too
        while (at + 1 < b.size() && byte(b, at + 1) == 0xff) ++at;
        if (at + 1 >= b.size()) return false;
        const std::uint8_t marker = byte(b, at + 1);
        at += 2;
        if (marker == 0xd9) return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;
        if (at + 2 > b.size()) return false;
        const std::size_t length = static_cast<std::size_t>(byte(b, at)) << 8 | byte(b, at + 1);
        if (length < 2 || at + length > b.size()) return false;
        if (marker == 0xc4 && !sensibleHuffmanTables(b.substr(at + 2, length - 2))) return false;
        at += length;
        if (marker != 0xda) continue;
        // A scan's coded data runs to the next marker other than a restart or a stuffed 0xff.
        for (;; ++at) {
            if (at + 1 >= b.size()) return false;
            const std::uint8_t next = byte(b, at + 1);
            if (byte(b, at) == 0xff && next != 0x00 && !(next >= 0xd0 && next <= 0xd7)) break;
        }
    }
}

bool complete(std::string_view b) {
    if (b.starts_with("BM")) return completeBmp(b);
    if (b.starts_with("GIF8")) return completeGif(b);
    // stb_image takes a JPEG's start marker after any number of fill bytes.
    if (b.starts_with("\xff")) {
        const std::size_t marker = b.find_first_not_of('\xff');
        if (marker != std::string_view::npos && byte(b, marker) == 0xd8) return completeJpeg(b, marker + 1);
    }
    return true;
}

}  // namespace

Picture::Picture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    if (width < 0 || height < 0 || pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("Picture: pixels do not match the size");
    }
}

std::shared_ptr<const Picture> Picture::decode(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!complete(bytes)) return nullptr;
    // The header alone first: the size is known before any pixel memory is.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    std::unique_ptr<stbi_uc, StbFree> decoded(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!decoded || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return std::make_shared<const Picture>(width, height, std::vector<std::uint8_t>(decoded.get(), decoded.get() + size));
}

}  // namespace zv::webclient
