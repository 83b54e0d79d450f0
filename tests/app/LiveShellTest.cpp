// The shell against the real service, run in the test process; built when the service is.
#if ZV_HAVE_LIVE_SERVICE

#include <mutex>
#include <vector>

#include "LiveShellFixture.h"
#include "app/AppResources.h"
#include "app/AboutZelvanViewController.h"
#include "platform/Log.h"

namespace zv::app {
namespace {

// Returns the screen on top of the about navigation stack, cast to AboutZelvanViewController; the
// result is null when the top screen is some other type, which is why the first test asserts it
// before use.
class LiveShellTest : public testing::LiveShellFixture {
protected:

    AboutZelvanViewController* aboutScreen() {
        return qobject_cast<AboutZelvanViewController*>(delegate_->aboutZelvanNavVC()->topViewController());
    }
};

TEST_F(LiveShellTest, AboutPageComesFromTheServiceAndTheVersionCheckOffersNothingNewer) {
    // The sink callback and the wait predicate below both touch lines, so every append and every
    // read takes this lock, and lines may arrive from another thread without racing the search.
    std::mutex lock;
    std::vector<std::string> lines;
    platform::ScopedLogSink sink([&](std::string_view line) {
        std::lock_guard guard(lock);
        lines.emplace_back(line);
    });
    storeSignedInProfile("amy@example.org", "amy");
    launch();
    AboutZelvanViewController* about = aboutScreen();
    ASSERT_NE(about, nullptr);
    // qWaitFor keeps the event loop turning until the page stops loading or 10000 ms pass; an
    // empty status text afterwards means the load ended without a failure message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !about->isLoading(); }, 10000));
    EXPECT_TRUE(about->statusText().isEmpty());
    EXPECT_TRUE(about->webView()->toPlainText().contains("Zelvan Fitness"));
    EXPECT_TRUE(about->refreshButton()->isEnabled());

    // The service offers the installed version: logged, no alert.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard guard(lock);
            // Only a whole log line equal to "version:1.0" matches; a line that merely contains it
            // does not.
            return std::find(lines.begin(), lines.end(), "version:1.0") != lines.end();
        },
        10000));
    EXPECT_TRUE(alerts_.shown().empty());
}

TEST_F(LiveShellTest, AStoppedServiceLeavesThePageAndSaysSo) {
    storeSignedInProfile("amy@example.org", "amy");
    launch();
    AboutZelvanViewController* about = aboutScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !about->isLoading(); }, 10000));
    const QString page = about->webView()->toPlainText();

    // Stopping the service before a manual refresh makes that reload fail, so the test expects the
    // failure text while the page captured above stays unchanged.
    service_.stop();
    about->refreshAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !about->isLoading(); }, 10000));
    EXPECT_EQ(about->statusText(), AppResources::text("ABOUT_LOAD_FAILED"));
    EXPECT_EQ(about->webView()->toPlainText(), page);
}

TEST_F(LiveShellTest, SignOutDuringALoadDropsTheLoad) {
    storeSignedInProfile("amy@example.org", "amy");
    launch();
    // A QPointer becomes null once the controller is deleted, so the final check can run after
    // teardown without touching a dangling pointer.
    QPointer<AboutZelvanViewController> about = aboutScreen();
    ASSERT_TRUE(about->isLoading());

    delegate_->clearData();
    EXPECT_FALSE(about->isLoading());
    QTest::qWait(300);  // what was in flight never arrives, on a screen being torn down or not
    // Any deferred deletion queued during clearData runs only when DeferredDelete events are
    // dispatched, so they are delivered here before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

}  // namespace
}  // namespace zv::app

#endif
