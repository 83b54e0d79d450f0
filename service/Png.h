#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zv::service {

// A PNG writer small enough to need no image library: 8-bit RGB, no filtering, and the
// pixels in stored (uncompressed) deflate blocks. Pictures this service draws are small and
// fetched rarely, so the size is of no concern.
class Png {
public:
    // `rgb` holds width × height pixels of three bytes, row by row from the top.
    static std::string encode(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb);

    // The checksums the format needs: CRC-32 of each chunk, Adler-32 of the zlib stream.
    static std::uint32_t crc32(std::span<const std::uint8_t> bytes);
    static std::uint32_t adler32(std::span<const std::uint8_t> bytes);
};

}  // namespace zv::service
