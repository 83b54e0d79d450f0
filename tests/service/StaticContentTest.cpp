#include <array>
#include <cstdint>
#include <string_view>

#include "Png.h"
#include "ServiceFixture.h"

namespace {

using zv::service::Png;
using zv::service::testing::AnswerDoc;
using zv::service::testing::ServiceTest;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

TEST(Png, ChecksumsMatchTheirPublishedCheckValues) {
    EXPECT_EQ(Png::crc32(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(Png::crc32(bytesOf("")), 0u);
    EXPECT_EQ(Png::adler32(bytesOf("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(Png::adler32(bytesOf("")), 1u);
}

// What a PNG reader checks: the signature, chunks whose CRCs hold, IHDR first and IEND last,
// and a zlib stream (here of stored blocks) that inflates to one filter byte and the pixels
// of every row. Returns the inflated rows.
std::string readPng(std::string_view png, std::uint32_t& width, std::uint32_t& height) {
    const std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    EXPECT_EQ(png.substr(0, 8), signature);
    std::string idat;
    std::vector<std::string> types;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string_view typeAndData = png.substr(at + 4, 4 + length);
        EXPECT_EQ(bigEndian(png, at + 8 + length), Png::crc32(bytesOf(typeAndData))) << typeAndData.substr(0, 4);
        types.emplace_back(typeAndData.substr(0, 4));
        if (types.back() == "IHDR") {
            EXPECT_EQ(length, 13u);
            width = bigEndian(png, at + 8);
            height = bigEndian(png, at + 12);
            EXPECT_EQ(typeAndData.substr(12), std::string_view("\x08\x02\x00\x00\x00", 5));  // 8-bit RGB
        }
        if (types.back() == "IDAT") idat += typeAndData.substr(4);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ((static_cast<std::uint8_t>(idat[0]) << 8 | static_cast<std::uint8_t>(idat[1])) % 31, 0);
    std::string raw;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        last = idat[at] & 1;
        EXPECT_EQ(idat[at] & 6, 0);  // stored
        const std::uint32_t length = static_cast<std::uint8_t>(idat[at + 1]) | static_cast<std::uint8_t>(idat[at + 2]) << 8;
        const std::uint32_t complement = static_cast<std::uint8_t>(idat[at + 3]) | static_cast<std::uint8_t>(idat[at + 4]) << 8;
        EXPECT_EQ(length ^ complement, 0xFFFFu);
        raw += idat.substr(at + 5, length);
        at += 5 + length;
    }
    EXPECT_EQ(bigEndian(idat, at), Png::adler32(bytesOf(raw)));
    EXPECT_EQ(at + 4, idat.size());
    return raw;
}

TEST(Png, PicturesLargerThanOneStoredBlockStayReadable) {
    const std::uint32_t w = 150, h = 150;  // 67650 bytes of rows: two blocks
    std::vector<std::uint8_t> rgb(std::size_t{w} * h * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
    std::uint32_t width = 0, height = 0;
    const std::string raw = readPng(Png::encode(w, h, rgb), width, height);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    ASSERT_EQ(raw.size(), std::size_t{h} * (1 + w * 3));
    EXPECT_EQ(raw.substr(raw.size() - 3), std::string(rgb.end() - 3, rgb.end()));
}

TEST_F(ServiceTest, MemberPicturesAreDrawnPngsOneAddressEach) {
    const std::string first = raw("/media/avatar/1.png");
    std::uint32_t width = 0, height = 0;
    const std::string rows = readPng(first, width, height);
    ASSERT_EQ(width, 96u);
    ASSERT_EQ(height, 96u);
    ASSERT_EQ(rows.size(), 96u * (1 + 96 * 3));
    const auto pixel = [&rows](std::size_t x, std::size_t y) { return rows.substr(y * (1 + 96 * 3) + 1 + x * 3, 3); };
    for (std::size_t y = 0; y < 96; ++y) EXPECT_EQ(rows[y * (1 + 96 * 3)], 0) << "filter of row " << y;
    EXPECT_NE(pixel(0, 0), pixel(48, 2));  // a disc on a background

    EXPECT_EQ(raw("/media/avatar/1.png"), first);
    EXPECT_NE(raw("/media/avatar/2.png"), first);
    for (const char* path : {"/media/avatar/01.png", "/media/avatar/0.png", "/media/avatar/1.jpg", "/media/avatar/x.png",
                             "/media/avatar/1234567890123456789.png"}) {
        EXPECT_EQ(raw(path), "not found\n") << path;
    }
}

TEST_F(ServiceTest, TheVersionFileOffersADecimalVersionAndTheAboutPageIsServed) {
    const AnswerDoc version(raw("/media/app/iphone/version.xml"));
    ASSERT_TRUE(version.parsed()) << version.body();
    const std::string number = version.text("//version_check[1]/version_number");
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos);
    EXPECT_LE(std::count(number.begin(), number.end(), '.'), 1);
    const std::string about = raw("/php/iphone/index.html");
    EXPECT_NE(about.find("Zelvan Fitness"), std::string::npos);
    EXPECT_NE(about.find("name=\"viewport\""), std::string::npos);
}

}  // namespace
