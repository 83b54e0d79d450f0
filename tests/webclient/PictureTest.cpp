/*
 * Checks Picture::decode with images built in memory by stb_image_write, which gives exact RGBA
 * input, plus hand-made GIF bytes and doctored PNG and JPEG headers. A good decode must yield the
 * width, the height and four bytes per pixel. Truncated, foreign, oversized or malformed input
 * must yield an empty result rather than a partial picture. The Picture constructor must refuse
 * pixel buffers that don't match width × height × 4.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "webclient/Picture.h"

using zv::webclient::Picture;

namespace {

// A picture with a different colour at every pixel, so a decoder that mixes up rows,
// columns or channels shows it.
std::vector<std::uint8_t> gradient(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red follows x, green follows y, blue alternates like a checkerboard and alpha falls
            // with x, so a swapped channel or transposed row changes the bytes; for example, width
            // 7 gives red 0, 36, 72 … by integer division.
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 255 / width), static_cast<std::uint8_t>(y * 255 / height),
                                     static_cast<std::uint8_t>((x + y) % 2 ? 200 : 40), static_cast<std::uint8_t>(255 - x)});
        }
    }
    return rgba;
}

// Callback for stb's write functions; context is the std::string that encode appends to.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string encode(const char* format, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    const std::string_view f(format);
    // An unknown format name gives an empty string; the JPEG writer takes a quality of 95 instead
    // of a row stride.
    if (f == "png") stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4);
    if (f == "jpeg") stbi_write_jpg_to_func(append, &out, width, height, 4, rgba.data(), 95);
    if (f == "bmp") stbi_write_bmp_to_func(append, &out, width, height, 4, rgba.data());
    return out;
}

// A 1x1 GIF whose only pixel is the transparent colour.
const std::string kTransparentGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00\x21\xf9\x04\x01\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    43);

// The first bytes of a PNG: signature and a header chunk claiming the given size.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // Starts from a real 1x1 PNG and overwrites the width and height fields, most significant byte
    // first.
    std::string png = encode("png", 1, 1, gradient(1, 1));
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

}  // namespace

TEST(Picture, DecodesLosslessFormatsExactly) {
    const int width = 7;
    const int height = 5;
    const auto rgba = gradient(width, height);
    for (const char* format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        const auto picture = Picture::decode(encode(format, width, height, rgba));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), width);
        EXPECT_EQ(picture->height(), height);
        // Lossless formats must give back every byte, alpha included.
        EXPECT_EQ(picture->pixels(), rgba);
        // byteSize is width × height × 4: 7 × 5 × 4 = 140.
        EXPECT_EQ(picture->byteSize(), rgba.size());
    }
}

TEST(Picture, DecodesJpegCloseToTheOriginalAndOpaque) {
    const int width = 16;
    const int height = 8;
    std::vector<std::uint8_t> flat;
    // A single flat colour keeps the JPEG error small; 4 per byte covers it, and alpha must come
    // back near 255.
    for (int i = 0; i < width * height; ++i) flat.insert(flat.end(), {200, 100, 50, 255});
    const auto picture = Picture::decode(encode("jpeg", width, height, flat));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), width);
    ASSERT_EQ(picture->height(), height);
    for (std::size_t i = 0; i < flat.size(); ++i) EXPECT_NEAR(picture->pixels()[i], flat[i], 4) << "byte " << i;
}

TEST(Picture, DecodesTheFirstFrameOfAGif) {
    const auto picture = Picture::decode(kTransparentGif);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1);
    EXPECT_EQ(picture->height(), 1);
    EXPECT_EQ(picture->pixels()[3], 0) << "the transparent colour";
}

TEST(Picture, BytesThatAreNoWholePictureGiveNothing) {
    const std::string png = encode("png", 32, 32, gradient(32, 32));
    const std::string jpeg = encode("jpeg", 32, 32, gradient(32, 32));
    const std::string bmp = encode("bmp", 32, 32, gradient(32, 32));
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text", "<html><body>404 Not Found</body></html>"},
        {"a PNG signature alone", png.substr(0, 8)},
        {"a PNG cut after its header", png.substr(0, 33)},
        {"a PNG cut in its data", png.substr(0, png.size() / 2)},
        {"a JPEG cut in its header", jpeg.substr(0, 20)},
        {"a JPEG cut in its data", jpeg.substr(0, jpeg.size() / 2)},
        {"a JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2)},
        {"a BMP cut in its pixels", bmp.substr(0, bmp.size() / 2)},
        {"a GIF cut in its image", kTransparentGif.substr(0, 30)},
        {"a format not decoded here", "P6\n1 1\n255\n\x01\x02\x03"},
    };
    // Each case must give no picture; the label names the case that didn't.
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(Picture::decode(bytes)) << what;
    // Whole pictures with something after their end still decode.
    EXPECT_TRUE(Picture::decode(jpeg + "trailer"));
    EXPECT_TRUE(Picture::decode(kTransparentGif + "\x21\xfe"));
    EXPECT_TRUE(Picture::decode(bmp + "trailer"));
}

TEST(Picture, RefusesHugeDimensionsBeforeDecoding) {
    EXPECT_FALSE(Picture::decode(pngHeader(Picture::kMaxSide + 1, 1)));
    EXPECT_FALSE(Picture::decode(pngHeader(1, Picture::kMaxSide + 1)));
    // 2^30 on each side is refused from the header alone, before any pixels are allocated.
    EXPECT_FALSE(Picture::decode(pngHeader(1u << 30, 1u << 30)));
    EXPECT_FALSE(Picture::decode(pngHeader(0, 10)));
    // A GIF's logical screen of 65535 x 65535.
    std::string gif = kTransparentGif;
    gif[6] = gif[7] = gif[8] = gif[9] = '\xff';
    EXPECT_FALSE(Picture::decode(gif));
    // The largest allowed side still decodes.
    const auto wide = Picture::decode(encode("png", Picture::kMaxSide, 1, gradient(Picture::kMaxSide, 1)));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), Picture::kMaxSide);
}

// stb_image would write past its table for this; the decoder must refuse it beforehand.
TEST(Picture, RefusesJpegHuffmanTablesThatCountTooManyCodes) {
    const std::string jpeg = encode("jpeg", 8, 8, gradient(8, 8));
    ASSERT_TRUE(Picture::decode(jpeg));
    std::string table = "\xff\xc4";
    // 2 length bytes + 17 bytes (the class byte and sixteen code counts) + 257 symbols = 276.
    const std::size_t length = 2 + 17 + 257;
    table += static_cast<char>(length >> 8);
    table += static_cast<char>(length & 0xff);
    table += '\x00';                      // DC table 0
    table += std::string(14, '\x00');     // no codes of 1 to 14 bits,
    table += "\x02\xff";                 // 2 + 255 = 257 codes of 15 and 16 bits
    table += std::string(257, '\x01');
    // The table is spliced in after the first two bytes, ahead of the encoder's own segments,
    // while the unaltered jpeg is shown above to decode.
    EXPECT_FALSE(Picture::decode(jpeg.substr(0, 2) + table + jpeg.substr(2)));
}

// An 8x6 PNG whose second IDAT chunk claims 1.25 GB: refused without allocating it.
TEST(Picture, RefusesAChunkClaimingAGigabyte) {
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x06, 0x08, 0x00, 0x00, 0x00, 0x00, 0xdb, 0x6e, 0x80,
        0x27, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x08, 0x00, 0x00, 0x00, 0x06, 0x08, 0x00,
        0x00, 0x00, 0x00, 0xdb, 0x7f, 0xff, 0xff, 0xff, 0x63, 0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a,
        0x76, 0x76, 0x42, 0x49, 0x44, 0x41, 0x54, 0x76, 0x1a, 0x25, 0x01, 0x7d, 0xff, 0xff, 0xff, 0xff};
    // The string_view keeps the exact array size, so the zero bytes inside are not taken as an
    // end.
    EXPECT_FALSE(Picture::decode(std::string_view(reinterpret_cast<const char*>(png), sizeof png)));
}

TEST(Picture, PixelsMustMatchTheSize) {
    // 2 × 2 × 4 = 16 bytes are needed, not 15.
    EXPECT_THROW(Picture(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
    EXPECT_THROW(Picture(-1, 0, {}), std::invalid_argument);
    EXPECT_EQ(Picture(0, 0, {}).byteSize(), 0u);
}
