/*
 * Tests the target progress view and the gradient image helper. It checks how many of ten segments
 * a progress value lights, how the strip is drawn at several device pixel ratios, and how the
 * gradient runs down its rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ViewRender.h"
#include "app/AEViewCreateGradientImage.h"
#include "app/TargetView.h"

namespace zv::app {
namespace {

using testing::pixelAt;

// Progress is clamped to 0..1 before being scaled by ten and truncated. So 0.09 lights none and
// 0.99 lights nine, while NaN of either sign and negative infinity light zero.
TEST(TargetViewTest, LitSegmentsClampBeforeTheyBecomeWholeNumbers) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float progress;
        int lit;
    } cases[] = {
        {0, 0},     {-0.5f, 0},   {-kInf, 0}, {0.09f, 0}, {0.1f, 1},   {0.35f, 3},   {0.99f, 9},
        {1.0f, 10}, {1.7f, 10},   {3e9f, 10}, {kInf, 10}, {kNaN, 0},   {-kNaN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TargetView::litSegments(c.progress), c.lit) << c.progress;
}

TEST(TargetViewTest, DrawsTheLitBlocksFromTheLeftOnBlackAtAnyPixelRatio) {
    TargetView view;
    const QRgb lit = QColor::fromRgbF(0.362f, 0.714f, 0.774f).rgb();
    const QRgb grey = QColor::fromRgbF(0.518f, 0.518f, 0.518f).rgb();
    // The same logical pixels are checked at each ratio, because pixelAt scales its coordinates by
    // the image's ratio.
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        view.setProgress(0.35f);
        const QImage image = testing::renderWidget(view, {69, 24}, ratio);
        // The strip starts at ((69 − 49) / 2, (24 − 14) / 2) = (10, 5); blocks every 5 pixels.
        EXPECT_EQ(pixelAt(image, 1, 1), qRgb(0, 0, 0)) << ratio;
        // At 0.35 three blocks are lit. Block starts fall at 10, 15, 20 and 25, so x 12 and 22
        // land in the first and third blocks, x 27 in the unlit fourth, and x 14 in a gap.
        EXPECT_EQ(pixelAt(image, 12, 12), lit) << ratio;
        EXPECT_EQ(pixelAt(image, 22, 12), lit) << ratio;
        EXPECT_EQ(pixelAt(image, 27, 12), grey) << ratio;
        EXPECT_EQ(pixelAt(image, 14, 12), qRgb(0, 0, 0)) << "the gap between blocks, ratio " << ratio;
        EXPECT_EQ(pixelAt(image, 57, 12), grey) << ratio;
        if (ratio == 2.0) {
            EXPECT_TRUE(testing::saveScreenshot(image, "target_view_35_percent@2x"));
        }
    }
    // NaN reads as 0% and leaves even the first block grey; 2.5 clamps to 100% and lights the last
    // block.
    view.setProgress(std::nanf(""));
    EXPECT_EQ(view.accessibleDescription(), "0%");
    EXPECT_EQ(pixelAt(testing::renderWidget(view, {69, 24}), 12, 12), grey);
    view.setProgress(2.5f);
    EXPECT_EQ(view.accessibleDescription(), "100%");
    EXPECT_EQ(pixelAt(testing::renderWidget(view, {69, 24}), 57, 12), lit);
}

TEST(TargetViewTest, GradientRunsFromBlackOnTheTopRowTowardsWhite) {
    // A one-row gradient is all black. With four rows the grey rises by about a quarter per row
    // without reaching white, and every pixel in a row matches.
    const QImage one = AEViewCreateGradientImage(3, 1);
    ASSERT_EQ(one.size(), QSize(3, 1));
    EXPECT_EQ(one.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(one.pixel(2, 0)), 0);

    const QImage four = AEViewCreateGradientImage(2, 4);
    const int expected[] = {0, 64, 128, 191};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(qGray(four.pixel(0, y)), expected[y]) << y;
        EXPECT_EQ(four.pixel(1, y), four.pixel(0, y)) << y;
    }
    // A zero width or a negative height gives a null image.
    EXPECT_TRUE(AEViewCreateGradientImage(0, 10).isNull());
    EXPECT_TRUE(AEViewCreateGradientImage(10, -1).isNull());
}

}  // namespace
}  // namespace zv::app
