#include "DemoCommunity.h"
#include "ServiceFixture.h"

namespace {

using zv::service::DemoCommunity;
using zv::service::testing::ServiceTest;

TEST_F(ServiceTest, TheDemoCommunityIsSeededOnceAndItsMembersSignIn) {
    const std::int64_t now = 1'765'000'000'000;
    const auto members = DemoCommunity::seed(service().api(), now);
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 12u);
    EXPECT_FALSE(DemoCommunity::seed(service().api(), now));

    const auto& mei = members->front();
    const Params me{{"username", mei.email}, {"password", mei.password}};
    EXPECT_TRUE(get("zelvan.member.login", me).ok());
    const auto timeline = get("zelvan.status.show", with(me, {{"is_self", "false"}, {"page_num", "1"}}));
    EXPECT_EQ(timeline.count("//status"), 20) << timeline.body();
    const auto mentions = get("zelvan.status.show", with(me, {{"at_userid", "1"}, {"page_num", "1"}}));
    EXPECT_GE(mentions.count("//status"), 1) << mentions.body();
    const auto profile = get("zelvan.member.profile.detail", me);
    EXPECT_EQ(profile.text("//stat_friends"), "2");
    EXPECT_EQ(profile.text("//stat_msg"), "3");
}

}  // namespace
