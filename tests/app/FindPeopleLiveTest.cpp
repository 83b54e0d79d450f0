// The find-people tab against the real service, run in the test process.
#if ZV_HAVE_LIVE_SERVICE

#include <QTest>

#include "LiveShellFixture.h"
#include "app/AppResources.h"
#include "app/FindPeopleViewController.h"
#include "app/PeopleCell.h"
#include "app/PeopleListTableViewController.h"
#include "app/ProfileViewController.h"
#include "app/PromptView.h"
#include "app/TabBarController.h"
#include "webclient/ZVAPIAdapter.h"

namespace zv::app {
namespace {

// Runs the application against the live service; its helpers sign in, search, wait for results and
// step back out of presented sheets.
class FindPeopleLiveTest : public testing::LiveShellFixture {
protected:
    // Lin signed in; Mei and Ming registered too, so a search has others to find.
    FindPeopleViewController& signedInAsLin() {
        // Registers three members in order; later tests rely on that order for member numbers, and
        // the third, 明明, is opened below as zv3.
        registerMember("lin@example.com", "secret1", "Lin");
        registerMember("mei@example.com", "secret1", "Mei");
        registerMember("ming@example.com", "secret1", "明明");
        storeSignedInProfile("lin@example.com", "lin");
        launch();
        signInAs("lin@example.com");
        // Selects the fourth tab. Failures here throw, because gtest ASSERT macros only return
        // from functions that return void.
        delegate_->rootTabBarController()->setSelectedIndex(3);
        auto* screen = qobject_cast<FindPeopleViewController*>(delegate_->findPeopleNavVC()->topViewController());
        if (!screen) throw std::runtime_error("no find-people screen in tab 4");
        return *screen;
    }

    // Changes the account the following requests are made as; the password is the one all three
    // members were registered with.
    void signInAs(const std::string& email) { data::zvCurrentAccount()->setEmail(email, "secret1"); }

    // The stack on top: a result list is presented over the tab.
    ZVNavigationController* top() {
        // Follows presentedViewController down to the stack presented last, where result lists and
        // people screens are pushed.
        ZVNavigationController* stack = delegate_->findPeopleNavVC();
        while (stack->presentedViewController()) stack = stack->presentedViewController();
        return stack;
    }

    PeopleListTableViewController& results() {
        auto* list = qobject_cast<PeopleListTableViewController*>(top()->topViewController());
        if (!list) throw std::runtime_error("no result list on top");
        // Waits up to 10 s for the list to stop searching and throws if it never does.
        if (!QTest::qWaitFor([&] { return !list->isSearching(); }, 10000)) throw std::runtime_error("no answer");
        return *list;
    }

    static QStringList nicknames(const PeopleListTableViewController& list) {
        QStringList names;
        for (const webclient::ZVPeople& person : list.peoples()) names << QString::fromStdString(*person.nick_name);
        return names;
    }

    PeopleListTableViewController& search(FindPeopleViewController& screen, const QString& text) {
        // Focus, text and Return reproduce a user submitting the search bar.
        screen.searchBar()->setFocus();
        screen.searchBar()->setText(text);
        QTest::keyClick(screen.searchBar(), Qt::Key_Return);
        return results();
    }

    void back() {
        // Flushing deferred deletions destroys what was closed before the next search presents a
        // new list.
        top()->backButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(FindPeopleLiveTest, ANicknameSearchFindsOthersAndLeavesTheOwnEntryOut) {
    FindPeopleViewController& screen = signedInAsLin();
    // Trimmed of spaces and tabs, matched ignoring case.
    PeopleListTableViewController& mei = search(screen, "  mE\t");
    EXPECT_EQ(mei.nickName(), "mE");
    EXPECT_EQ(mei.windowTitle(), AppResources::text("NAV_TITLE_FIND_PEOPLE") + "(mE)");
    EXPECT_EQ(nicknames(mei), QStringList{"Mei"});
    EXPECT_TRUE(mei.statusText().isEmpty());
    EXPECT_EQ(delegate_->window()->focusWidget(), mei.tableView()) << "keyboard users go on in the results";
    back();

    // A search for one's own nickname finds nothing and says No Results.
    PeopleListTableViewController& own = search(screen, "lin");
    EXPECT_TRUE(own.peoples().empty()) << "the caller is not among the results";
    EXPECT_EQ(own.statusText(), AppResources::text("No Results"));
    back();

    // Part of a CJK name is enough to match.
    PeopleListTableViewController& cjk = search(screen, "明");
    EXPECT_EQ(nicknames(cjk), QStringList{"明明"});
    EXPECT_TRUE(cjk.statusText().isEmpty());
    ASSERT_EQ(cjk.tableView()->model()->rowCount(), 1);
    EXPECT_EQ(cjk.tableView()->model()->index(0, 0).data(PeopleCell::NickNameRole).toString(), "明明");

    // Enter on the row opens the person, with whatever photo the row holds by then.
    cjk.tableView()->setFocus();
    cjk.tableView()->setCurrentIndex(cjk.tableView()->model()->index(0, 0));
    // Return on the current row pushes the profile onto the presented stack, making it two deep
    // while the tab's own stack stays at one.
    QTest::keyClick(cjk.tableView(), Qt::Key_Return);
    auto* person = qobject_cast<ProfileViewController*>(top()->topViewController());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->username(), "zv3") << "opened by the user name";
    EXPECT_FALSE(person->isSelf());
    EXPECT_EQ(top()->depth(), 2);
    EXPECT_EQ(delegate_->findPeopleNavVC()->depth(), 1) << "the results are a sheet over the tab";
}

TEST_F(FindPeopleLiveTest, FoundPeopleCarryTheFollowMarks) {
    FindPeopleViewController& screen = signedInAsLin();
    // Lin (member 1) and Mei (member 2) follow each other; Ming (member 3) follows Lin.
    for (const auto& [follower, followed] : {std::pair{"lin", "2"}, std::pair{"mei", "1"}, std::pair{"ming", "1"}}) {
        call([&](webclient::ZVAPIAdapter& adapter) {
            adapter.zvAPIAddFollowing(followed, std::string(follower) + "@example.com", "secret1");
        });
    }
    const QString youFollow = AppResources::text("FOLLOW_MARK_YOU_FOLLOW");
    const QString followsYou = AppResources::text("FOLLOW_MARK_FOLLOWS_YOU");
    // Mei carries both marks in that order; 明明 carries only follows-you, since Lin does not follow
    // Ming.
    const std::pair<QString, QStringList> cases[] = {{"Mei", {youFollow, followsYou}}, {"明明", {followsYou}}};
    for (const auto& [nickname, marks] : cases) {
        PeopleListTableViewController& found = search(screen, nickname);
        ASSERT_EQ(found.tableView()->model()->rowCount(), 1) << nickname.toStdString();
        const QModelIndex row = found.tableView()->model()->index(0, 0);
        EXPECT_EQ(row.data(PeopleCell::MarksRole).toStringList(), marks) << nickname.toStdString();
        EXPECT_TRUE(row.data(Qt::AccessibleTextRole).toString().contains(marks.front()));
        back();
    }
}

// Both empty and whitespace-only text must present no list.
TEST_F(FindPeopleLiveTest, BlankTextSearchesNothing) {
    FindPeopleViewController& screen = signedInAsLin();
    for (const QString& text : {QString(), QString(" \t  ")}) {
        screen.searchBar()->setText(text);
        screen.testRegister();
        EXPECT_EQ(delegate_->findPeopleNavVC()->presentedViewController(), nullptr);
    }
}

TEST_F(FindPeopleLiveTest, OnlineAndNearbyLists) {
    FindPeopleViewController& screen = signedInAsLin();
    // Mei asks something, so she counts as online; Lin never appears in her own lists.
    signInAs("mei@example.com");
    call([](webclient::ZVAPIAdapter& adapter) {
        adapter.zvAPIChangeProfile({{"username", "mei@example.com"}, {"location", "Hangzhou"}, {"nearby", "1"}});
    });
    signInAs("lin@example.com");

    // Row 0 opens the online list from the keyboard; row 1 below opens the nearby list by direct
    // call.
    screen.findTableView()->setFocus();
    screen.findTableView()->setCurrentRow(0);
    QTest::keyClick(screen.findTableView(), Qt::Key_Return);
    PeopleListTableViewController& online = results();
    EXPECT_EQ(online.apiType(), PeopleListTableViewController::kOnline);
    EXPECT_EQ(online.windowTitle(), AppResources::text("在线用户"));
    EXPECT_TRUE(nicknames(online).contains("Mei"));
    EXPECT_FALSE(nicknames(online).contains("Lin"));
    back();

    // Without a location of her own Lin has nobody nearby; with Mei's she finds Mei.
    screen.tableViewDidSelectRow(1);
    PeopleListTableViewController& nobody = results();
    EXPECT_EQ(nobody.windowTitle(), AppResources::text("附近用户"));
    EXPECT_TRUE(nobody.peoples().empty());
    EXPECT_EQ(nobody.statusText(), AppResources::text("No Results"));
    back();

    // Giving Lin the same location is what makes Mei appear nearby.
    call([](webclient::ZVAPIAdapter& adapter) {
        adapter.zvAPIChangeProfile({{"username", "lin@example.com"}, {"location", "Hangzhou"}});
    });
    screen.tableViewDidSelectRow(1);
    EXPECT_EQ(nicknames(results()), QStringList{"Mei"});
}

TEST_F(FindPeopleLiveTest, AStoppedServiceSaysTheSearchFailedNotNoResults) {
    FindPeopleViewController& screen = signedInAsLin();
    PeopleListTableViewController& list = search(screen, "Mei");
    ASSERT_EQ(nicknames(list), QStringList{"Mei"});

    // Reloading an open list after the service stops keeps the names shown and reports
    // request_fail in the prompt.
    service_.stop();
    list.requestData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isSearching(); }, 10000));
    EXPECT_EQ(nicknames(list), QStringList{"Mei"}) << "what was shown stays";
    EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::text("request_fail"));
    back();

    // A new search against the stopped service reports PEOPLE_SEARCH_FAILED, not No Results.
    PeopleListTableViewController& failed = search(screen, "nobody");
    EXPECT_TRUE(failed.peoples().empty());
    EXPECT_EQ(failed.statusText(), AppResources::text("PEOPLE_SEARCH_FAILED"));
    EXPECT_NE(failed.statusText(), AppResources::text("No Results"));
}

// Pictures of the tab and its lists in the process's language.
class FindPeopleScreenshotTest : public FindPeopleLiveTest {
protected:
    // Saves pictures of the whole application window under the given name.
    void save(const QString& name) { testing::saveWindowPictures(*delegate_->window(), name); }
};

TEST_F(FindPeopleScreenshotTest, FindPeopleTabAndResults) {
    FindPeopleViewController& screen = signedInAsLin();
    delegate_->window()->show();
    screen.searchBar()->setText("m");
    save("people-find");
    PeopleListTableViewController& found = search(screen, "m");
    // Waits up to 5 s for the first row's photo so the picture shows it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !found.tableView()->model()->index(0, 0).data(Qt::DecorationRole).isNull(); }, 5000));
    save("people-results");
    found.tableViewDidSelectRow(0);
    save("people-person");
    // One back() per level: the first leaves the person, the second leaves the result list.
    back();
    back();
    search(screen, "zzz");
    save("people-no-results");
    back();
    // With the service stopped, the last search produces the failed-search picture.
    service_.stop();
    search(screen, "m");
    save("people-failed");
}

}  // namespace
}  // namespace zv::app

#endif
