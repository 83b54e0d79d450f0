// The follower and following lists against the real service with the demo community.
#if ZV_HAVE_LIVE_SERVICE

#include <QTest>

#include <chrono>
#include <set>

#include "DemoCommunity.h"
#include "LiveShellFixture.h"
#include "app/AppResources.h"
#include "app/FollowCell.h"
#include "app/FindPeopleViewController.h"
#include "app/FollowViewController.h"
#include "app/PeopleListTableViewController.h"
#include "app/PromptView.h"
#include "app/SocialScreens.h"
#include "webclient/ServiceAddress.h"

namespace zv::app {
namespace {

// Signs a seeded demo member in and presents follow lists over the find-people tab. Helpers that
// return a reference throw instead of using ASSERT_*, because gtest's fatal assertions only work
// in functions returning void. The throw still fails the running test.
class FollowListLiveTest : public testing::LiveShellFixture {
protected:
    // Mei (the demo's first member, 27 followers) signed in, on the find-people tab.
    void signedInAsMei() {
        // Milliseconds since the epoch, passed to the seeding as the time the community is dated
        // against.
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        const auto members =
            service::DemoCommunity::seed(service_.service().api(), service_.service().pool(), now, service_.address());
        // Seeding against the live service can fail, and without members there is no one to sign
        // in as.
        ASSERT_TRUE(members);
        // The first member is the one with 27 followers, and the page counts below rely on that.
        const service::DemoCommunity::Member& mei = members->front();
        storeSignedInProfile(mei.email, kMei);
        launch();
        data::zvCurrentAccount()->setEmail(mei.email, mei.password);
        // Tab 3 is the find-people tab, whose navigation controller open() presents on and sheet()
        // reads back.
        delegate_->rootTabBarController()->setSelectedIndex(3);
    }

    // The list presented over the tab, as the profile screen presents it, once its first page is in.
    FollowViewController& open(const QString& member, bool isFollower) {
        // The cast yields null if the screen built is not a follow list, and the next line turns
        // that into a failure. isFollower true asks for the member's followers; false asks for
        // those the member follows.
        auto* list = qobject_cast<FollowViewController*>(SocialScreens::followList(member, isFollower));
        if (!list) throw std::runtime_error("no follow list");
        delegate_->findPeopleNavVC()->presentModalViewController(list);
        settle(*list);
        return *list;
    }

    static void settle(const FollowViewController& list) {
        // qWaitFor keeps the event loop running while it polls, so the reply can arrive. A list
        // still loading after 15 s fails the test.
        if (!QTest::qWaitFor([&] { return !list.isLoading(); }, 15000)) throw std::runtime_error("no answer");
    }

    // Enter on the load-more row, as a keyboard user asks for more.
    static void pressLoadMore(FollowViewController& list) {
        QListView* view = list.tableView();
        view->setFocus();
        // The load-more row comes after the follows, so it is the model's last row: row 20 when 20
        // follows are in.
        view->setCurrentIndex(view->model()->index(view->model()->rowCount() - 1, 0));
        QTest::keyClick(view, Qt::Key_Return);
    }

    static std::set<std::string> ids(const FollowViewController& list) {
        std::set<std::string> out;
        // A follow without an id counts as the empty string. As a set, the size counts distinct
        // members, so a repeated member shows as a size below the follow count.
        for (const data::ZVFollow& follow : list.follows()) out.insert(follow.f_user_id.value_or(""));
        return out;
    }

    // Null once the presented sheet has been dismissed.
    ZVNavigationController* sheet() { return delegate_->findPeopleNavVC()->presentedViewController(); }

    static constexpr const char* kMei = "zv1";
};

TEST_F(FollowListLiveTest, FollowersArriveTwentyThenSevenWithADoubleTapAskingOnce) {
    signedInAsMei();
    FollowViewController& list = open(kMei, true);
    EXPECT_EQ(list.windowTitle(), AppResources::text("粉丝"));
    ASSERT_EQ(list.follows().size(), 20u);
    EXPECT_EQ(list.tableView()->model()->rowCount(), 21) << "the load-more row is the last";
    EXPECT_TRUE(list.canBeLoadMore());

    // Both presses land before the reply, so the second one must not ask for another page while
    // page 2 is still loading.
    pressLoadMore(list);
    pressLoadMore(list);
    EXPECT_TRUE(list.isLoading());
    settle(list);
    EXPECT_EQ(list.page(), 2) << "the second tap asked for nothing";
    // 20 on the first page plus 7 on the second gives all 27 followers.
    EXPECT_EQ(list.follows().size(), 27u);
    EXPECT_EQ(ids(list).size(), 27u);
    EXPECT_FALSE(list.canBeLoadMore()) << "7 is a short page";
    // Row 27 is the one after the 27 follows: the load-more row, now standing for the end of the
    // list.
    const QModelIndex end = list.tableView()->model()->index(27, 0);
    EXPECT_TRUE(end.data(FollowCell::LoadMoreRole).toBool());
    EXPECT_EQ(end.data(Qt::AccessibleTextRole).toString(), AppResources::text("FOLLOW_LIST_END"));
    // At the end of the list a press starts no request.
    pressLoadMore(list);
    EXPECT_FALSE(list.isLoading());

    // Mei's own followers all follow her, which goes unsaid; those she follows back are marked.
    const QString followsYou = AppResources::text("FOLLOW_MARK_FOLLOWS_YOU");
    const QString youFollow = AppResources::text("FOLLOW_MARK_YOU_FOLLOW");
    int followedBack = 0;
    for (int row = 0; row < 27; ++row) {
        const QStringList marks = list.tableView()->model()->index(row, 0).data(FollowCell::MarksRole).toStringList();
        EXPECT_FALSE(marks.contains(followsYou)) << row;
        followedBack += marks.contains(youFollow);
    }
    // Some followers are followed back, but not all of them.
    EXPECT_GT(followedBack, 0);
    EXPECT_LT(followedBack, 27);
}

TEST_F(FollowListLiveTest, AFailedPageIsAskedForAgainByTheLoadMoreRow) {
    signedInAsMei();
    const std::string live = service_.address();
    // Requests to this address fail, so the first page is refused before any follow arrives.
    webclient::ServiceAddress::setBaseAddress("http://127.0.0.1:9");
    FollowViewController& list = open(kMei, true);
    EXPECT_TRUE(list.follows().empty());
    EXPECT_EQ(list.page(), 0);
    EXPECT_TRUE(list.canBeLoadMore()) << "a failed first page can be asked for again";
    EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::text("request_fail"));

    // Back on the live service, the same load-more row asks for page 1 again.
    webclient::ServiceAddress::setBaseAddress(live);
    pressLoadMore(list);
    settle(list);
    ASSERT_EQ(list.follows().size(), 20u);
    EXPECT_EQ(list.page(), 1);

    // A failed second page must leave both the page number and the 20 follows as they were.
    webclient::ServiceAddress::setBaseAddress("http://127.0.0.1:9");
    pressLoadMore(list);
    settle(list);
    EXPECT_EQ(list.follows().size(), 20u);
    EXPECT_EQ(list.page(), 1) << "the failed page keeps its number";
    EXPECT_TRUE(list.canBeLoadMore());

    webclient::ServiceAddress::setBaseAddress(live);
    pressLoadMore(list);
    settle(list);
    EXPECT_EQ(list.page(), 2);
    // 27 distinct ids after the retry show the retried page was neither skipped nor added twice.
    EXPECT_EQ(ids(list).size(), 27u) << "none skipped, none twice";
}

TEST_F(FollowListLiveTest, ARefusedPageIsNotTakenForTheEnd) {
    signedInAsMei();
    // A member the demo does not know, whose following list the service refuses.
    FollowViewController& list = open("zv999", false);
    EXPECT_EQ(alerts_.shown().size(), 1u) << "the service's refusal is told";
    EXPECT_TRUE(list.follows().empty());
    // Load-more stays offered, so the refusal is not read as an empty, finished list.
    EXPECT_TRUE(list.canBeLoadMore());
}

TEST_F(FollowListLiveTest, AMemberOpensByKeyboardAndHomeClosesTheWholeSheet) {
    signedInAsMei();
    FollowViewController& list = open(kMei, false);
    EXPECT_EQ(list.windowTitle(), AppResources::text("关注"));
    ASSERT_FALSE(list.follows().empty());
    EXPECT_TRUE(list.homeButton()->isVisible());
    EXPECT_FALSE(list.homeButton()->accessibleName().isEmpty());
    QListView* view = list.tableView();
    EXPECT_EQ(delegate_->window()->focusWidget(), view) << "keyboard users start in the list";

    view->setCurrentIndex(view->model()->index(0, 0));
    // Return on the first member opens that member's profile.
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(sheet()->depth(), 2) << "the member's profile is pushed on the list's stack";
    EXPECT_NE(sheet()->topViewController(), &list);

    sheet()->backButton()->click();
    // Runs the pending deleteLater calls, so the popped profile is gone before the depth is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(sheet()->depth(), 1);
    list.homeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Home dismisses the whole sheet instead of popping within it, so nothing stays presented.
    EXPECT_EQ(sheet(), nullptr);
}

// Pictures of both lists, and of people found with their marks, in the process's language.
class FollowListScreenshotTest : public FollowListLiveTest {
protected:
    void save(const QString& name) { testing::saveWindowPictures(*delegate_->window(), name); }
    // Waits up to 5 s for the first row's photo, so pictures are not saved before it shows.
    static bool photoShown(const QAbstractItemModel& model) {
        return QTest::qWaitFor([&] { return !model.index(0, 0).data(Qt::DecorationRole).isNull(); }, 5000);
    }
};

TEST_F(FollowListScreenshotTest, FollowersFollowingAndPeopleWithMarks) {
    signedInAsMei();
    delegate_->window()->show();
    FollowViewController& followers = open(kMei, true);
    ASSERT_TRUE(photoShown(*followers.tableView()->model()));
    save("follow-followers");
    // Each list is dismissed before the next one is opened, because all three are presented over
    // the same navigation controller.
    followers.homeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    FollowViewController& following = open(kMei, false);
    ASSERT_TRUE(photoShown(*following.tableView()->model()));
    save("follow-following");
    following.homeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Another member's followers, marked as they relate to Mei.
    FollowViewController& others = open("zv2", true);
    ASSERT_TRUE(photoShown(*others.tableView()->model()));
    save("follow-others-followers");
    others.homeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* find = qobject_cast<FindPeopleViewController*>(delegate_->findPeopleNavVC()->topViewController());
    ASSERT_NE(find, nullptr);
    find->searchBar()->setText("a");
    find->testRegister();
    // The search results are presented over the find-people tab, so they are read through sheet().
    auto* people = qobject_cast<PeopleListTableViewController*>(sheet()->topViewController());
    ASSERT_NE(people, nullptr);
    // The photo check only makes sense once the search has returned rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !people->isSearching(); }, 10000));
    ASSERT_TRUE(photoShown(*people->tableView()->model()));
    save("people-marks");
}

}  // namespace
}  // namespace zv::app

#endif
