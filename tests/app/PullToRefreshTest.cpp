/*
 * Tests the pull-to-refresh header as a state machine driven by scroll offsets, where negative
 * offsets are pulls downward. Pulling strictly past the header height arms it for release and
 * holds the top inset open; anything less leaves it in Pull with no inset. scrolled() reports
 * whether the state changed, and released() starts loading only when armed. While loading,
 * scrolls, release and begin() are all ignored until finish() returns the header to Pull.
 */
#include <gtest/gtest.h>

#include "app/PullToRefresh.h"

namespace zv::app {
namespace {

TEST(PullToRefreshTest, ArmsOnlyWhenPulledBeyondTheHeaderHeight) {
    struct Case {
        double offset;
        PullToRefresh::State state;
        bool refreshesOnRelease;
    } cases[] = {
        {-66, PullToRefresh::Release, true}, {-65.5, PullToRefresh::Release, true},
        {-65, PullToRefresh::Pull, false},   {-60, PullToRefresh::Pull, false},
        {0, PullToRefresh::Pull, false},     {120, PullToRefresh::Pull, false},
    };
    for (const Case& c : cases) {
        PullToRefresh header;
        header.scrolled(c.offset);
        EXPECT_EQ(header.state(), c.state) << c.offset;
        EXPECT_EQ(header.released(), c.refreshesOnRelease) << c.offset;
        EXPECT_EQ(header.topInset(), c.refreshesOnRelease ? PullToRefresh::kHeaderHeight : 0) << c.offset;
    }
}

TEST(PullToRefreshTest, ReportsEachChangeOnceAndDisarmsWhenPushedBack) {
    PullToRefresh header;
    // -30 is not far enough; -70 arms the header and reports the change; -90 is already armed, so
    // nothing changes; pushing back to -40 disarms it and reports that change.
    EXPECT_FALSE(header.scrolled(-30));
    EXPECT_TRUE(header.scrolled(-70));
    EXPECT_FALSE(header.scrolled(-90));
    EXPECT_TRUE(header.scrolled(-40));
    EXPECT_EQ(header.state(), PullToRefresh::Pull);
    EXPECT_FALSE(header.released());
}

TEST(PullToRefreshTest, LoadingIgnoresScrollsAndSecondStartsUntilFinished) {
    PullToRefresh header;
    header.scrolled(-80);
    ASSERT_TRUE(header.released());
    // Once loading, scrolling back to 0 or pulling further reports nothing, and neither released()
    // nor begin() can start a second load.
    EXPECT_FALSE(header.scrolled(0));
    EXPECT_FALSE(header.scrolled(-100));
    EXPECT_FALSE(header.released());
    EXPECT_FALSE(header.begin());
    EXPECT_EQ(header.state(), PullToRefresh::Loading);

    header.finish();
    EXPECT_EQ(header.state(), PullToRefresh::Pull);
    EXPECT_EQ(header.topInset(), 0);
    EXPECT_TRUE(header.begin());  // the button or F5 starts one without pulling
    EXPECT_EQ(header.state(), PullToRefresh::Loading);
}

}  // namespace
}  // namespace zv::app
