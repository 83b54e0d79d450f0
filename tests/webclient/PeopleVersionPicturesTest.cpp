/*
 * Exercises the people, version and picture managers against the test service of WebClientTest.
 * Each manager reports to a recording delegate, and the test spins the fixture's loop until the
 * expected number of calls arrives. The picture tests check several rules of
 * ZVImageListDownloaderManager: it keys images by index path and shares one download among rows
 * with the same address. A row loses its old image when given a new address, and only visible rows
 * keep downloading.
 */
#include <gtest/gtest.h>

#include "webclient/RecordingTransport.h"
#include "webclient/WebClientFixture.h"
#include "webclient/ZVImageListDownloaderManager.h"
#include "webclient/ZVPeopleManager.h"
#include "webclient/ZVVersionCheckManager.h"

namespace zv::webclient {
namespace {

using testing::RecordingZelvanDelegate;
using People = std::vector<ZVPeople>;

class PeopleTest : public testing::WebClientTest {};

TEST_F(PeopleTest, TheThreeSearchesFindMembers) {
    registerMember("lin@example.com", "secret1", "Lin");
    registerMember("mei@example.com", "secret2", "Mei");
    registerMember("meg@example.com", "secret3", "Meg");
    signIn("lin@example.com", "secret1");
    ZVPeopleManager manager;
    RecordingZelvanDelegate delegate;
    manager.setDelegate(&delegate);

    // Of the three names only Mei and Meg begin with "Me", hence two results.
    manager.findONLinePeopleByNickName("Me");
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    const People found = delegate.last<People>();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(manager.isSucced());
    EXPECT_TRUE(found[0].people_id.has_value());
    EXPECT_EQ(found[0].self_following_falg, "False");
    EXPECT_EQ(found[0].self_follower_flag, "False");

    // Back to back: only the second reports.
    manager.findNearPeople();
    manager.findOnLinePeople();
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 2; }));
    loop.runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(delegate.calls(), 2u);
    // A non-empty result shows that the online search, not the nearby one, was reported.
    EXPECT_FALSE(delegate.last<People>().empty()) << "the members just seen are online";
    EXPECT_TRUE(alerts.shown.empty());

    manager.findNearPeople();
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 3; }));
    EXPECT_TRUE(delegate.last<People>().empty()) << "nobody chose to be found nearby";
    EXPECT_TRUE(alerts.shown.empty());

    service.stop();
    // With the service stopped, this search must end up in the delegate's failed list.
    manager.findOnLinePeople();
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 4; }));
    EXPECT_EQ(delegate.failed.size(), 1u);
}

TEST_F(PeopleTest, TheVersionFileArrivesAsItems) {
    ZVVersionCheckManager manager;
    RecordingZelvanDelegate delegate;
    manager.setDelegate(&delegate);
    manager.checkVersion();
    ASSERT_TRUE(loop.runUntil([&] { return delegate.calls() == 1; }));
    const auto& items = delegate.last<ParsedList>();
    ASSERT_FALSE(items.empty());
    EXPECT_FALSE(items[0].at("version_number").empty());
}

struct RecordingListDelegate : ZVImageListDownloaderManagerDelegate {
    // Records the index path of every finished download, whether or not it gave a picture.
    void downloadFinishWithItem(ZVImageDownloader& item) override { rows.push_back(*item.indexPath()); }
    std::vector<IndexPath> rows;
};

class PicturesTest : public testing::WebClientTest {
protected:
    PicturesTest() { manager.setDelegate(&rows); }
    // rows is declared before manager, so the manager is destroyed first and never calls a
    // delegate that is gone.
    RecordingListDelegate rows;
    ZVImageListDownloaderManager manager;
};

TEST_F(PicturesTest, ARelativeAvatarIsFetchedOnceAndSharedByRows) {
    registerMember("lin@example.com", "secret1", "Lin");
    // A relative address, which the manager resolves against the test service.
    manager.startDownloadImage("/media/avatar/1.png", IndexPath{0, 0});
    ASSERT_TRUE(loop.runUntil([&] { return rows.rows.size() == 1; }));
    const auto picture = manager.getImageAtIndexPath({0, 0});
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->width(), 0);
    EXPECT_EQ(manager.cacheImagesDic().size(), 1u);

    // Another row with the same address has it at once, without a request or a callback.
    manager.startDownloadImage("/media/avatar/1.png", IndexPath{0, 12});
    // The shared picture is there at once, before the loop runs; the 50 ms wait then confirms no
    // second callback.
    EXPECT_EQ(manager.getImageAtIndexPath({0, 12}), picture);
    loop.runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(ZVImageListDownloaderManager::keyForIndexPath({0, 12}), "section=0&row=12");

    // Row 0 now shows another member: it must not keep the first one's photo meanwhile.
    registerMember("mei@example.com", "secret2", "Mei");
    manager.startDownloadImage("/media/avatar/2.png", IndexPath{0, 0});
    // The old picture is gone from row 0 before the new download finishes.
    EXPECT_FALSE(manager.getImageAtIndexPath({0, 0}));
    ASSERT_TRUE(loop.runUntil([&] { return rows.rows.size() == 2; }));
    ASSERT_TRUE(manager.getImageAtIndexPath({0, 0}));
    EXPECT_NE(manager.getImageAtIndexPath({0, 0}), picture);
}

TEST_F(PicturesTest, BytesThatAreNoPictureLeaveTheRowWithout) {
    // An HTML page: the row still gets its callback, but no picture is stored or cached.
    manager.startDownloadImage(service.address() + "/php/iphone/index.html", IndexPath{0, 3});
    ASSERT_TRUE(loop.runUntil([&] { return rows.rows.size() == 1; }));
    EXPECT_FALSE(manager.getImageAtIndexPath({0, 3}));
    EXPECT_EQ(manager.cacheImagesDic().size(), 0u);
}

TEST_F(PicturesTest, OnlyVisibleRowsDownloadAndEachStartsOnce) {
    testing::RecordingTransport transport;
    // While scoped lives, the recording transport takes the place of HTTP, so requests are
    // captured and never sent.
    platform::ScopedHttpTransport scoped(transport);
    ZVImageListDownloaderManager local;
    for (int row = 0; row < 6; ++row) local.startDownloadImage("/p/" + std::to_string(row) + ".png", IndexPath{0, row});
    ASSERT_EQ(transport.requests.size(), 6u);
    EXPECT_EQ(transport.requests[0]->request.url, service.address() + "/p/0.png");

    // Rows 0 and 1 are already running and are left alone, while rows 2 to 5 are cancelled.
    local.checkDownloadVisibleIndexPaths({{0, 0}, {0, 1}});
    EXPECT_EQ(transport.requests.size(), 6u) << "running downloads are not started twice";
    for (int row = 2; row < 6; ++row) EXPECT_TRUE(transport.requests[row]->cancelled) << row;
    EXPECT_FALSE(transport.requests[0]->cancelled);

    local.stopDownloadAllImages();
    local.checkDownloadVisibleIndexPaths({{0, 0}, {0, 1}});
    // Six earlier requests plus the two visible rows restarted make eight.
    EXPECT_EQ(transport.requests.size(), 8u) << "stopped visible rows start again";
}

}  // namespace
}  // namespace zv::webclient
