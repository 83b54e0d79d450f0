/*
 * Checks GTMBase64 encoding output, its padding and that long input is not wrapped.
 */
#include <gtest/gtest.h>

#include <string>

#include "webclient/GTMBase64.h"

namespace {

using zv::webclient::GTMBase64;

TEST(GTMBase64Test, PadsToFourCharactersWithoutLineBreaks) {
    EXPECT_EQ(GTMBase64::encodeData(""), "");
    EXPECT_EQ(GTMBase64::encodeData("f"), "Zg==");
    EXPECT_EQ(GTMBase64::encodeData("fo"), "Zm8=");
    EXPECT_EQ(GTMBase64::encodeData("foo"), "Zm9v");
    EXPECT_EQ(GTMBase64::encodeData(std::string("\xff\xfe\x00", 3)), "//4A");
    const std::string long_input(100, 'a');
    EXPECT_EQ(GTMBase64::encodeData(long_input).find('\n'), std::string::npos);
    // 100 bytes make 34 groups of three, the last one short, each written as four characters: 34 ×
    // 4 = 136.
    EXPECT_EQ(GTMBase64::encodeData(long_input).size(), 136u);
}

}  // namespace
