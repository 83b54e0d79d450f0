// The status detail and the composer against the real service, run in the test process.
#if ZV_HAVE_LIVE_SERVICE

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <regex>

#include "Database.h"
#include "LiveShellFixture.h"
#include "app/AppResources.h"
#include "app/DetailMessageViewController.h"
#include "app/ProfileViewController.h"
#include "app/SocialScreens.h"
#include "app/TabBarController.h"
#include "app/TextInputViewController.h"
#include "app/ZVNavigationController.h"

namespace zv::app {
namespace {

// Helpers drive the shell app against the live service: members are registered on the service, the
// app is launched signed in, and statuses are posted and counted straight on the service, so each
// test checks the screens against stored rows.
class MessageScreensLiveTest : public testing::LiveShellFixture {
protected:
    // Lin (zv1) and Mei (zv2) are members; the app is signed in as `email`.
    void signedInAs(const std::string& email, const std::string& username) {
        // Both members are registered before launch so either can be the signed-in one or the
        // author; the same password is used by post() and by setEmail below.
        registerMember("lin@example.com", "secret1", "Lin");
        registerMember("mei@example.com", "secret1", "Mei");
        storeSignedInProfile(email, username);
        launch();
        data::zvCurrentAccount()->setEmail(email, "secret1");
        // Tab index 3 is selected before any screen is opened; tab() below takes its stack from
        // findPeopleNavVC.
        delegate_->rootTabBarController()->setSelectedIndex(3);
    }

    // Posts a status as `email` without the app's screens; its id.
    std::string post(const std::string& email, const std::string& text) {
        // answer stays empty until the request ends; the wait below polls for any non-empty text,
        // which is why the error path writes "failed" instead of leaving it empty.
        std::string answer;
        webclient::ZVAPIAdapter adapter;
        // The delegate lives on this stack frame and writes through its pointer, so the wait below
        // must end before the function returns.
        struct Done : webclient::ZVAPIRequestDelegate {
            std::string* answer;
            void zvAPIRequestDidFinish(const std::string& data) override { *answer = data; }
            void zvAPIRequestrequestWithError(const platform::HttpError&) override { *answer = "failed"; }
        } done;
        done.answer = &answer;
        adapter.setApiRequestDelegate(&done);
        adapter.zvAPIAddNewMessage(text, email, "secret1");
        // Ten seconds without an answer throws, failing the test outside any assertion.
        if (!QTest::qWaitFor([&] { return !answer.empty(); }, 10000)) throw std::runtime_error("no answer");
        std::smatch id;
        // The first <id>digits</id> in the answer is taken as the new status id; a "failed"
        // answer, or one without an id, is thrown with its text.
        if (!std::regex_search(answer, id, std::regex("<id>(\\d+)</id>"))) throw std::runtime_error(answer);
        return id[1].str();
    }

    std::int64_t storedCount(const char* table) {
        // The count comes straight from the service's database pool, not through the app, so a
        // test sees what the service actually stored.
        auto db = service_.service().pool().acquire();
        return service::asInt(db->scalar(std::string("SELECT COUNT(*) FROM ") + table, {}));
    }

    ZVNavigationController* tab() { return delegate_->findPeopleNavVC(); }
    ZVNavigationController* top() {
        ZVNavigationController* stack = tab();
        while (stack->presentedViewController()) stack = stack->presentedViewController();
        // Walks the chain of presented controllers down to the innermost one, so a composer
        // presented modally over the tab is found where its own view controllers live.
        return stack;
    }

    DetailMessageViewController& openDetail(const std::string& id) {
        // The detail is built from the status id and pushed onto the tab's stack; the wait returns
        // once it has stopped loading and throws after ten seconds.
        auto* detail = qobject_cast<DetailMessageViewController*>(SocialScreens::statusDetail(QString::fromStdString(id)));
        tab()->pushViewController(detail);
        if (!QTest::qWaitFor([&] { return !detail->isLoading(); }, 10000)) throw std::runtime_error("no status");
        return *detail;
    }

    static QString commentsTitle(int count) {
        // Fills the count in by replacing %d in the resource text, e.g. 1 gives the same title
        // with 1 in that place; the tests compare the comment button's title with it.
        return AppResources::text("查看评论(%d)").replace("%d", QString::number(count));
    }
};

TEST_F(MessageScreensLiveTest, ACommentWrittenFromTheDetailUpdatesItsCount) {
    // The second member is signed in while the first writes the status, so the detail shows
    // someone else's status.
    signedInAs("mei@example.com", "zv2");
    const std::string id = post("lin@example.com", "Morning walk by the river");
    DetailMessageViewController& detail = openDetail(id);
    EXPECT_EQ(detail.singleMessage().msg_content, "Morning walk by the river");
    EXPECT_EQ(detail.bannerView()->text(), "Lin");
    EXPECT_EQ(detail.watchItem()->text(), commentsTitle(0));
    EXPECT_TRUE(detail.deleteButton()->isHidden()) << "only the author deletes";

    // Pressing comment presents the composer; top() reaches it through the presented chain, and a
    // failed cast stops the test before any text is typed.
    detail.commentButton()->click();
    auto* composer = qobject_cast<TextInputViewController*>(top()->topViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->windowTitle(), AppResources::text("发评论"));
    QTest::keyClicks(composer->messageTextView(), "Lovely river!");
    composer->sendButton()->click();
    // The count is read from the button's title; the send and the reload get ten seconds to show
    // one comment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail.watchItem()->text() == commentsTitle(1); }, 10000));
    EXPECT_EQ(tab()->presentedViewController(), nullptr) << "the composer closed after the send";
    // Exactly one comment row is in the service's store, the one just sent.
    EXPECT_EQ(storedCount("comments"), 1);
}

// A send cancelled after it reached the service, then sent again, is stored once.
TEST_F(MessageScreensLiveTest, ARetriedStatusIsStoredOnce) {
    signedInAs("lin@example.com", "zv1");
    auto* composer = qobject_cast<TextInputViewController*>(SocialScreens::composer(1, {}));
    tab()->presentModalViewController(composer);
    // The spy is connected before the first send so no messageSent emission can be missed.
    QSignalSpy sent(composer, &TextInputViewController::messageSent);
    composer->messageTextView()->setPlainText("Ten thousand steps today");
    composer->send();
    // Waiting for the stored row makes sure the first send reached the service before it is
    // cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedCount("statuses") == 1; }, 10000));
    composer->cancelSend();
    // The second send must end in one messageSent while the table still holds one status, so the
    // retry does not store a second copy.
    composer->send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.count() == 1; }, 10000));
    EXPECT_EQ(storedCount("statuses"), 1);
}

TEST_F(MessageScreensLiveTest, AMentionOpensTheMemberAndTheAuthorDeletesAfterAsking) {
    signedInAs("lin@example.com", "zv1");
    // The author is signed in and posts a status mentioning the other member by display name.
    const std::string id = post("lin@example.com", "Hill run with @Mei today");
    DetailMessageViewController& detail = openDetail(id);
    // The mention is drawn as a link with the mention: scheme and the display name.
    ASSERT_TRUE(detail.messageWebView()->toHtml().contains("href=\"mention:Mei\""));

    detail.openMention("Mei");
    // Depth 3 is the tab's root, the detail, and the member's profile pushed over it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab()->depth() == 3; }, 10000));
    auto* person = qobject_cast<ProfileViewController*>(tab()->topViewController());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->username(), "zv2") << "opened by Mei's user name";
    // Popping the profile leaves the detail on top again for the delete steps.
    tab()->popViewController();

    // The signed-in member wrote this status, so the delete button shows.
    ASSERT_FALSE(detail.deleteButton()->isHidden());
    QSignalSpy deleted(&detail, &DetailMessageViewController::messageDeleted);
    // Presses delete, finds the sheet named deleteSheet under the window and clicks the button
    // whose text matches; a missing sheet fails inside the lambda.
    const auto answer = [&](const QString& button) {
        detail.deleteButton()->click();
        auto* sheet = delegate_->window()->findChild<QMessageBox*>("deleteSheet");
        ASSERT_NE(sheet, nullptr);
        for (QAbstractButton* b : sheet->buttons()) {
            if (b->text() == button) b->click();
        }
        // Deferred deletions run at once so the closed sheet is gone before the next findChild,
        // which could otherwise find the old sheet again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    answer(AppResources::text("CANCEL"));
    // Cancelling leaves the status stored.
    EXPECT_EQ(storedCount("statuses"), 1);
    answer(AppResources::text("DETAIL_DELETE"));
    // After deleting, the tab pops back to its root at depth 1, the row is gone, and
    // messageDeleted carries the status id as text exactly once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab()->depth() == 1; }, 10000));
    EXPECT_EQ(storedCount("statuses"), 0);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].toString(), QString::fromStdString(id));
}

// Pictures of the detail and the composer in the process's language.
class MessageScreensScreenshotTest : public MessageScreensLiveTest {
protected:
    // Saves pictures of the whole window under the given name through the shared helper.
    void save(const QString& name) { testing::saveWindowPictures(*delegate_->window(), name); }
};

TEST_F(MessageScreensScreenshotTest, DetailAndComposers) {
    signedInAs("lin@example.com", "zv1");
    // The window is shown so the pictures below paint the real layout.
    delegate_->window()->show();
    const std::string pictured = post("mei@example.com", "Sunrise over the lake");
    {
        auto db = service_.service().pool().acquire();
        // The stored status is rewritten in the service's database with a mention of the signed-in
        // member and an image tag pointing at /media/status/<id>.png, with picture_ext set to png.
        db->execute("UPDATE statuses SET content = ?, picture_ext = 'png' WHERE id = ?",
                    {std::string("Sunrise over the lake before my run with @Lin. "
                                 "<img src=\"/media/status/") + pictured + ".png\">",
                     std::stoll(pictured)});
    }
    DetailMessageViewController& picture = openDetail(pictured);
    // Waits up to five seconds for the picture to load, then 300 milliseconds more before the
    // picture is taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture.iconImage().isNull(); }, 5000));
    QTest::qWait(300);
    save("message-detail-picture");
    // Back to the tab's root before the next detail is pushed.
    tab()->popViewController();

    // A long status mixing two scripts and a mention, pictured as the text detail.
    const std::string text = post("lin@example.com",
                                  "今天早上沿着西湖跑了十公里，天气很好。Ran ten km along the lake this morning, then "
                                  "stretched with @Mei and walked home slowly. Next: the hill route!");
    // This detail stays pushed; the comment composer is presented over it.
    DetailMessageViewController& long_ = openDetail(text);
    save("message-detail-text");

    long_.commentButton()->click();
    // The composer is reached through top() and given text without sending.
    qobject_cast<TextInputViewController*>(top()->topViewController())
        ->messageTextView()
        ->setPlainText("Great pace! 加油");
    save("composer-comment");
    // Dismissed through top(), the controller that presented nothing further.
    top()->dismissModalViewController();

    // Kind 1 with a user name and prefilled mention text, pictured as the status composer and
    // dismissed the same way.
    tab()->presentModalViewController(SocialScreens::composer(1, "zv2", "@Mei "));
    save("composer-status");
    top()->dismissModalViewController();

    // Kind 2 with the second member's user name, pictured as the private composer.
    auto* primsg = qobject_cast<TextInputViewController*>(SocialScreens::composer(2, "zv2"));
    tab()->presentModalViewController(primsg);
    primsg->messageTextView()->setPlainText("See you at the lake at seven?");
    save("composer-private");
    // The sending sheet, drawn before the answer can close it.
    delegate_->window()->resize(360, 720);
    // Pending events run after the resize so the layout is settled before the send.
    QCoreApplication::processEvents();
    // Nothing runs the event loop between send and grab, so the service's answer cannot be handled
    // before the picture is taken.
    primsg->send();
    const QString file = testing::screenshotPath(QSize(360, 720), "composer-private-sending");
    // Saved to this size's screenshot path; a failed save fails the test and prints the path.
    ASSERT_TRUE(delegate_->window()->grab().save(file)) << file.toStdString();
}

}  // namespace
}  // namespace zv::app

#endif
