// The message lists against the real service, run in the test process.
#if ZV_HAVE_LIVE_SERVICE

#include <QScrollEvent>
#include <QTest>

#include <chrono>

#include "DemoCommunity.h"
#include "LiveShellFixture.h"
#include "app/AppResources.h"
#include "app/CommentMessageViewController.h"
#include "app/DirectMessageViewController.h"
#include "app/MessageCell.h"
#include "app/MetionsViewController.h"
#include "app/MyMessageViewController.h"
#include "app/OriginContentImageView.h"
#include "app/PromptView.h"
#include "app/SocialScreens.h"
#include "app/TabBarController.h"
#include "app/ZVNavigationController.h"
#include "data/ZVAccount.h"
#include "webclient/ServiceAddress.h"

namespace zv::app {
namespace {

// Lin (zv1) is signed in on the device; Mei (zv2) and Kenji (zv3) are other members.
class MessageListsLiveTest : public testing::LiveShellFixture {
protected:
    // Registers the three members, stores Lin's profile before launch, then sets the current
    // account's credentials and id "1", so lists and calls act as Lin in a 360×720 window.
    void signedInAsLin() {
        registerMember("lin@example.com", "secret1", "Lin");
        registerMember("mei@example.com", "secret1", "Mei");
        registerMember("kenji@example.com", "secret1", "Kenji");
        storeSignedInProfile("lin@example.com", "zv1");
        launch();
        as("lin@example.com");
        data::zvCurrentAccount()->profile().id = "1";
        delegate_->window()->resize(360, 720);
        delegate_->window()->show();
    }

    // Every member shares the password secret1; posts and calls that read the account afterwards
    // act as this member.
    void as(const std::string& email) { data::zvCurrentAccount()->setEmail(email, "secret1"); }
    // Sends as the member signed in on the device at the moment.
    void post(const std::string& text) {
        // The email is read when post is called, so the message goes out as whichever member as()
        // selected last.
        const std::string email = data::zvCurrentAccount()->email();
        call([&](webclient::ZVAPIAdapter& adapter) { adapter.zvAPIAddNewMessage(text, email, "secret1"); });
    }

    static void waitFor(MessageViewController& list) {
        // A failed ASSERT here ends only this helper, not the calling test, so the test carries on
        // after a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isLoading(); }, 10000));
    }

    static QStringList texts(const MessageViewController& list) {
        QStringList out;
        // Texts come in paging order, which the tests compare as newest first.
        for (const MessageRow& row : list.paging().items()) out << row.text;
        return out;
    }

    MyMessageViewController& zone(int index) {
        // Selects the third tab before reading its navigation stack, and throws if the screen on
        // top is not the message zone.
        delegate_->rootTabBarController()->setSelectedIndex(2);
        auto* screen = qobject_cast<MyMessageViewController*>(delegate_->myMessageNavVC()->topViewController());
        if (!screen) throw std::runtime_error("no zone in tab 3");
        screen->setCurViewIndex(index);
        return *screen;
    }

    MetionsViewController& timeline() {
        delegate_->rootTabBarController()->setSelectedIndex(1);
        auto* screen = qobject_cast<MetionsViewController*>(delegate_->metionsNavVC()->topViewController());
        if (!screen) throw std::runtime_error("no timeline in tab 2");
        return *screen;
    }

    // Pushes a list on the timeline's stack, in front.
    template <class Screen>
    Screen& pushed(QWidget* screen) {
        // The screen is pushed before the cast is checked, so a wrong type still stays on the
        // timeline's stack when this throws.
        delegate_->rootTabBarController()->setSelectedIndex(1);
        delegate_->metionsNavVC()->pushViewController(screen);
        auto* list = qobject_cast<Screen*>(screen);
        if (!list) throw std::runtime_error("not the screen asked for");
        return *list;
    }

    // Answers the last sheet or alert as if its button `index` were pressed.
    void press(std::size_t index) {
        ASSERT_FALSE(alerts_.shown().empty());
        // The alert is copied rather than referenced, because clicking can show another alert and
        // grow shown(), which may move its elements.
        const platform::Alert alert = alerts_.shown().back();
        alert.clicked(index);
    }
};

TEST_F(MessageListsLiveTest, MentionsCommentsAndPrivateMessagesReachTheMember) {
    signedInAsLin();
    post("Morning run by the lake");
    MetionsViewController& own = timeline();
    waitFor(own);
    ASSERT_EQ(texts(own), QStringList{"Morning run by the lake"});
    // Lin's own status, which Mei comments on and whose comments screen is opened below.
    const std::string statusId = own.paging().items()[0].id;

    as("mei@example.com");
    post("@Lin see you at the lake");
    post("Kenji and I ran too");
    call([&](webclient::ZVAPIAdapter& adapter) {
        adapter.zvAPIAddComment(statusId, "Nice pace!", "mei@example.com", "secret1");
    });
    // Both private messages are added while Mei is the current account and go to zv1, Lin's user
    // name.
    call([](webclient::ZVAPIAdapter& adapter) { adapter.addPrimsg("Lunch tomorrow?", "zv1", "stamp-1"); });
    call([](webclient::ZVAPIAdapter& adapter) { adapter.addPrimsg("Or dinner?", "zv1", "stamp-2"); });
    as("lin@example.com");

    MyMessageViewController& mine = zone(MyMessageViewController::kMentions);
    waitFor(*mine.atMsgVC());
    EXPECT_EQ(texts(*mine.atMsgVC()), QStringList{"@Lin see you at the lake"});
    // Unread before the row is selected, read after; the pop returns from whatever the selection
    // pushed.
    EXPECT_TRUE(mine.atMsgVC()->model().isUnread(0)) << "new to this device";
    mine.atMsgVC()->tableViewDidSelectRow(0);
    EXPECT_FALSE(mine.atMsgVC()->model().isUnread(0)) << "opened";
    delegate_->myMessageNavVC()->popViewController();

    zone(MyMessageViewController::kComments);
    waitFor(*mine.commentMsgVC());
    EXPECT_EQ(texts(*mine.commentMsgVC()), QStringList{"Nice pace!"});
    auto& ofStatus = pushed<CommentMessageViewController>(SocialScreens::statusComments(QString::fromStdString(statusId)));
    waitFor(ofStatus);
    EXPECT_EQ(texts(ofStatus), QStringList{"Nice pace!"});
    EXPECT_EQ(ofStatus.paging().items()[0].nickName, "Mei");

    zone(MyMessageViewController::kPrivateMessages);
    DirectMessageViewController& inbox = *mine.directMsgVC();
    waitFor(inbox);
    // Newest first, and each row carries the sender's nickname.
    ASSERT_EQ(texts(inbox), (QStringList{"Or dinner?", "Lunch tomorrow?"}));
    EXPECT_EQ(inbox.paging().items()[1].nickName, "Mei") << "the inbox names the sender";
    ASSERT_EQ(data::zvCurrentAccount()->primsgs().size(), 2u);

    // Delete the second message: a sheet, then a confirmation, then the service. A newer
    // message arrives while the sheet is open and moves the rows down.
    inbox.tableViewDidSelectRow(1);
    as("mei@example.com");
    call([](webclient::ZVAPIAdapter& adapter) { adapter.addPrimsg("Breakfast then?", "zv1", "stamp-3"); });
    as("lin@example.com");
    inbox.refresh();
    waitFor(inbox);
    ASSERT_EQ(texts(inbox), (QStringList{"Breakfast then?", "Or dinner?", "Lunch tomorrow?"}));
    // Button 2 asks to delete and button 1 confirms. The rows left show that the message chosen on
    // the sheet was deleted, not whatever sat at row 1 after the refresh.
    press(2);
    EXPECT_EQ(alerts_.shown().back().message, AppResources::text("DELETE_PRIMSG_CONFIRM").toStdString());
    press(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inbox.isDeleting(); }, 10000));
    const QStringList left{"Breakfast then?", "Or dinner?"};
    EXPECT_EQ(texts(inbox), left);
    // The store orders by the time to the second, which these messages share.
    QStringList stored;
    // The store's order is only to the second, so both lists are sorted before comparing.
    for (const data::ZVPriMsg& kept : data::zvCurrentAccount()->primsgs()) stored << QString::fromStdString(*kept.text);
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Breakfast then?", "Or dinner?"}));

    // Another inbox opens with what the store holds, then page 1 replaces it; only the
    // message the store did not know is new.
    as("mei@example.com");
    call([](webclient::ZVAPIAdapter& adapter) { adapter.addPrimsg("Still on?", "zv1", "stamp-4"); });
    as("lin@example.com");
    // A fresh inbox first shows what the store holds while it is still loading; page 1 from the
    // service then replaces it.
    auto& again = pushed<DirectMessageViewController>(new DirectMessageViewController());
    QStringList opened = texts(again);
    opened.sort();
    EXPECT_EQ(opened, stored);
    EXPECT_TRUE(again.isLoading());
    waitFor(again);
    EXPECT_EQ(texts(again), (QStringList{"Still on?", "Breakfast then?", "Or dinner?"})) << "deleted on the service too";
    // Only "Still on?", unknown to the store, is marked unread.
    EXPECT_TRUE(again.model().isUnread(0));
    EXPECT_FALSE(again.model().isUnread(1));
}

TEST_F(MessageListsLiveTest, PagingNeitherSkipsNorRepeatsThroughDoubleTapsFailuresAndRefreshes) {
    signedInAsLin();
    as("mei@example.com");
    int posted = 0;
    data::ZVProfile mei;
    mei.id = "2";
    mei.nickNameP = "Mei";
    // posted carries over between rounds, so the rounds add 20, then 1, then 19 statuses. The
    // totals cover an exact page, one row past a page, and exactly two pages of 20.
    for (const int count : {20, 21, 40}) {
        SCOPED_TRACE(count);
        as("mei@example.com");
        while (posted < count) post("status " + std::to_string(++posted));
        as("lin@example.com");
        QStringList expected;
        for (int i = count; i >= 1; --i) expected << QString("status %1").arg(i);

        auto& list = pushed<MetionsViewController>(SocialScreens::memberStatuses(mei));
        EXPECT_EQ(list.windowTitle(), "Mei");
        waitFor(list);
        ASSERT_EQ(list.paging().items().size(), 20u);

        // A second tap while the page is on its way is ignored, not a skip to page 3.
        list.tableViewDidSelectRow(list.model().loadMoreRow());
        list.tableViewDidSelectRow(list.model().loadMoreRow());
        EXPECT_EQ(list.paging().pendingPage(), 2);
        waitFor(list);
        EXPECT_EQ(texts(list), expected.mid(0, std::min(count, 40)));

        // A refresh that fails leaves the rows; the next one replaces them.
        webclient::ServiceAddress::setBaseAddress("http://127.0.0.1:9");
        list.refresh();
        waitFor(list);
        EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::text("request_fail"));
        EXPECT_EQ(texts(list), expected.mid(0, std::min(count, 40))) << "a failed refresh keeps the rows";
        webclient::ServiceAddress::setBaseAddress(service_.address());

        // A good refresh cuts the list back to page 1, and loadMore then runs until no page is
        // left; the final rows must match every status once, newest first.
        list.refresh();
        waitFor(list);
        EXPECT_EQ(texts(list), expected.mid(0, 20)) << "page 1 replaces the rows";
        while (list.paging().canBeLoadMore()) {
            list.loadMore();
            waitFor(list);
        }
        EXPECT_EQ(texts(list), expected);
        EXPECT_EQ(list.loadMoreCell().text(), AppResources::text("no_more_message"));
        // Popping lets the next round push a fresh list for Mei.
        delegate_->metionsNavVC()->popViewController();
    }
}

TEST_F(MessageListsLiveTest, AFailedLoadMoreIsRetriedFromTheSamePage) {
    signedInAsLin();
    as("mei@example.com");
    for (int i = 1; i <= 25; ++i) post("status " + std::to_string(i));
    as("lin@example.com");
    data::ZVProfile mei;
    mei.id = "2";
    mei.nickNameP = "Mei";
    auto& list = pushed<MetionsViewController>(SocialScreens::memberStatuses(mei));
    waitFor(list);

    // With 25 statuses, page 1 holds 20. The failed loadMore keeps those 20 and leaves the cell
    // offering load_more_message. The retry then brings the 5 left, ending with the oldest, status
    // 1.
    webclient::ServiceAddress::setBaseAddress("http://127.0.0.1:9");
    list.loadMore();
    waitFor(list);
    EXPECT_EQ(list.paging().items().size(), 20u);
    EXPECT_EQ(list.loadMoreCell().text(), AppResources::text("load_more_message"));
    webclient::ServiceAddress::setBaseAddress(service_.address());
    list.loadMore();
    waitFor(list);
    EXPECT_EQ(list.paging().items().size(), 25u);
    EXPECT_EQ(list.paging().items().back().text, "status 1");
}

TEST_F(MessageListsLiveTest, PullingPastTheHeaderOrF5Refreshes) {
    signedInAsLin();
    MetionsViewController& own = timeline();
    waitFor(own);
    QWidget* viewport = own.tableView()->viewport();
    for (const double pulled : {60.0, 66.0}) {
        // A negative vertical offset pulls the list down past its top; a refresh starts on release
        // only when the pull exceeds kHeaderHeight.
        QScrollEvent scroll(QPointF(0, 0), QPointF(0, -pulled), QScrollEvent::ScrollUpdated);
        QCoreApplication::sendEvent(viewport, &scroll);
        own.released();
        EXPECT_EQ(own.isLoading(), pulled > PullToRefresh::kHeaderHeight) << pulled;
        // ScrollFinished ends the gesture so the next pull starts afresh.
        QScrollEvent settled(QPointF(0, 0), QPointF(0, 0), QScrollEvent::ScrollFinished);
        QCoreApplication::sendEvent(viewport, &settled);
        waitFor(own);
    }

    // Key events reach the table view only in the active window, so activation is awaited before
    // F5 is sent.
    QApplication::setActiveWindow(delegate_->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate_->window()));
    ASSERT_TRUE(own.refreshButton()->isVisible());
    own.setFocus();
    QTest::keyClick(own.tableView(), Qt::Key_F5);
    EXPECT_TRUE(own.isLoading());
    EXPECT_EQ(own.refreshButton()->accessibleName(), AppResources::text("MESSAGE_REFRESH"));
    waitFor(own);
}

TEST_F(MessageListsLiveTest, AnEmptyListSaysSoAndAFailedOneSaysItFailed) {
    signedInAsLin();
    MyMessageViewController& mine = zone(MyMessageViewController::kPrivateMessages);
    waitFor(*mine.directMsgVC());
    // With no private messages, the list shows the empty text rather than the failure text.
    EXPECT_EQ(mine.directMsgVC()->statusText(), AppResources::text("MESSAGE_LIST_EMPTY"));

    // With the service stopped, switching the zone to mentions loads that list, and the load
    // fails.
    service_.stop();
    mine.setCurViewIndex(MyMessageViewController::kMentions);
    waitFor(*mine.atMsgVC());
    EXPECT_EQ(mine.atMsgVC()->statusText(), AppResources::text("MESSAGE_LIST_FAILED"));
}

// Pictures of the lists in the process's language, browsing the demo community as Mei.
class MessageListsScreenshotTest : public MessageListsLiveTest {
protected:
    // Each screen is saved at two window sizes; processing events and waiting 300 ms give the
    // layout time to follow each resize.
    void save(const QString& name) {
        for (const QSize size : {QSize(1024, 700), QSize(360, 720)}) {
            delegate_->window()->resize(size);
            QCoreApplication::processEvents();
            QTest::qWait(300);
            const QString file = testing::screenshotPath(size, name);
            ASSERT_TRUE(delegate_->window()->grab().save(file)) << file.toStdString();
        }
    }

    void waitForPictures(MessageViewController& list) {
        waitFor(list);
        // Photos that never come show the stand-in; the picture is still worth taking.
        (void)QTest::qWaitFor([&] {
            for (int row = 0; row < 3 && row < list.model().loadMoreRow(); ++row) {
                if (list.model().index(row).data(Qt::DecorationRole).value<QPixmap>().isNull()) return false;
            }
            return true;
        }, 5000);
    }
};

TEST_F(MessageListsScreenshotTest, TimelineZoneMemberStatusesCommentsAndPicture) {
    // The current time in milliseconds since the epoch is handed to the demo seeding together with
    // the service's address.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    const auto members =
        service::DemoCommunity::seed(service_.service().api(), service_.service().pool(), now, service_.address());
    ASSERT_TRUE(members);
    // The first seeded member is signed in, with the same id "1" setup used by signedInAsLin.
    storeSignedInProfile(members->at(0).email, "zv1");
    launch();
    data::zvCurrentAccount()->setEmail(members->at(0).email, members->at(0).password);
    data::zvCurrentAccount()->profile().id = "1";
    delegate_->window()->resize(360, 720);
    delegate_->window()->show();

    MetionsViewController& own = timeline();
    waitForPictures(own);
    save("messages-timeline");

    // Each zone list is shown and saved in turn, after its photos are given time to load.
    for (const auto& [index, name] : {std::pair{MyMessageViewController::kComments, "messages-zone-comments"},
                                      std::pair{MyMessageViewController::kMentions, "messages-zone-mentions"},
                                      std::pair{MyMessageViewController::kPrivateMessages, "messages-zone-private"}}) {
        MyMessageViewController& mine = zone(index);
        waitForPictures(*mine.currentList());
        save(name);
    }

    timeline();
    // Finds the seeded status with 21 comments, whose comments screen is saved below.
    const auto popular = std::find_if(own.paging().items().begin(), own.paging().items().end(),
                                      [](const MessageRow& row) { return row.commentCount == 21; });
    ASSERT_NE(popular, own.paging().items().end());
    auto& comments = pushed<CommentMessageViewController>(SocialScreens::statusComments(QString::fromStdString(popular->id)));
    waitForPictures(comments);
    save("messages-status-comments");
    delegate_->metionsNavVC()->popViewController();

    // The third seeded member, given id "3", whose statuses are searched for a thumbnail.
    data::ZVProfile sofia;
    sofia.id = "3";
    sofia.nickNameP = members->at(2).nickname;
    auto& statuses = pushed<MetionsViewController>(SocialScreens::memberStatuses(sofia));
    waitForPictures(statuses);
    int withPicture = -1;
    // Finds the first row whose thumbnail has loaded, so withPicture is a valid row before it is
    // scrolled to and clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int row = 0; row < statuses.model().loadMoreRow(); ++row) {
            if (!statuses.model().index(row).data(MessageListModel::ThumbnailRole).value<QPixmap>().isNull()) {
                withPicture = row;
                return true;
            }
        }
        return false;
    }, 5000));
    statuses.tableView()->scrollTo(statuses.model().index(withPicture), QAbstractItemView::PositionAtTop);
    save("messages-member-statuses");

    const QModelIndex index = statuses.model().index(withPicture);
    // The click goes to the centre of the picture's area inside that row's visual rect; the viewer
    // it opens is then found as a child of the window.
    const QRect picture = MessageCell::pictureRect(statuses.tableView()->visualRect(index), index);
    QTest::mouseClick(statuses.tableView()->viewport(), Qt::LeftButton, {}, picture.center());
    auto* viewer = delegate_->window()->findChild<OriginContentImageView*>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->isLoading(); }, 5000));
    QTest::qWait(400);
    save("messages-picture");
    // Escape is sent to the viewer once its screenshot is saved.
    QTest::keyClick(viewer, Qt::Key_Escape);
}

}  // namespace
}  // namespace zv::app

#endif
