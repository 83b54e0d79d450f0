/*
 * Launches the shell through ShellFixture, drives its screens into chosen states and saves a
 * picture of each at three window sizes, in the process's language. grab() resizes the window and
 * lets Qt catch up before grabbing. grabWithAlert() also draws each open message box over a dimmed
 * window. Within each size, alerts are rejected and deferred deletes flushed at the end, so the
 * next size starts without them.
 */
#include <QFile>
#include <QMessageBox>
#include <QPainter>

#include "ShellFixture.h"
#include "app/AboutZelvanViewController.h"
#include "app/AppResources.h"
#include "app/PromptView.h"
#include "app/WorkoutsViewController.h"
#include "app/ZVLoginPromtView.h"

namespace zv::app {
namespace {

// Pictures of the shell's screens for people to look at, in the process's language.
class ScreenshotTest : public testing::ShellFixture {
protected:
    // A tall narrow size, a wide size and a small size.
    static constexpr QSize kSizes[] = {{360, 720}, {1024, 700}, {320, 568}};

    void save(const QPixmap& picture, const QSize& size, const QString& name) {
        const QString file = testing::screenshotPath(size, name);
        ASSERT_TRUE(picture.save(file)) << file.toStdString();
    }

    QPixmap grab(const QSize& size) {
        delegate_->window()->resize(size);
        // The second pass serves events posted while the first was being served, so the layout has
        // caught up with the new size before the grab.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return delegate_->window()->grab();
    }

    // The window with its open message box drawn over the middle, as the user sees it.
    QPixmap grabWithAlert(const QSize& size) {
        QPixmap picture = grab(size);
        for (QMessageBox* box : delegate_->window()->findChildren<QMessageBox*>()) {
            // A message box with a parent is a separate dialog window that the main window's grab
            // does not include, so it is grabbed on its own and drawn centred.
            box->adjustSize();
            QPixmap boxPicture = box->grab();
            QPainter painter(&picture);
            painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
            painter.drawPixmap((picture.width() - boxPicture.width()) / 2, (picture.height() - boxPicture.height()) / 2,
                               boxPicture);
        }
        return picture;
    }
};

TEST_F(ScreenshotTest, SignIn) {
    launch();
    for (const QSize& size : kSizes) save(grab(size), size, "signin");
}

TEST_F(ScreenshotTest, MainInterface) {
    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();
    TabBarController* tabs = delegate.rootTabBarController();
    auto* about = qobject_cast<AboutZelvanViewController*>(delegate.aboutZelvanNavVC()->topViewController());
    ASSERT_NE(about, nullptr);
    // The about screen is allowed to finish its load first; with no service answering it is saved
    // as "5-about-failed".
    ASSERT_TRUE(QTest::qWaitFor([&] { return !about->isLoading(); }, 5000));

    // names[i] labels the picture of tab i.
    const QString names[] = {"1-workouts", "2-friends", "3-zone", "4-find", "5-about-failed", "6-me", "7-settings",
                             "8-account"};
    for (const QSize& size : kSizes) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setSelectedIndex(i);
            save(grab(size), size, names[i]);
        }
        tabs->showMoreList();
        save(grab(size), size, "more");

        // The page the service serves.
        QFile page(QString::fromStdString(platform::Paths::resourceDirectory()) + "/service/about.html");
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        // The load is cancelled before the page is set, so a late answer cannot replace the page.
        about->cancelLoad();
        about->webView()->setHtml(QString::fromUtf8(page.readAll()));
        tabs->setSelectedIndex(4);
        save(grab(size), size, "5-about");

        tabs->setSelectedIndex(0);
        QWidget* workouts = delegate.workoutsNavVC()->topViewController();
        ZVLoginPromtView busy(workouts);
        // The overlay keeps at least 150 pixels of width on the smallest size.
        busy.setGeometry(80, 70, std::max(150, workouts->width() - 160), 150);
        busy.setPromtLabelText("…");
        busy.show();
        save(grab(size), size, "busy");
        busy.hide();

        PromptView::promtViewInstance().showInView(AppResources::text("SETTING_SERVICE_ADDRESS_SAVED"), workouts,
                                                   QRect(50, workouts->height() - 150, workouts->width() - 100, 30));
        save(grab(size), size, "toast");
        PromptView::promtViewInstance().dismissPromtView();

        // The answer carries a version number; what the delegate raises from it is saved as the
        // update alert.
        delegate.zelvanActionDidFinishWithResult(webclient::ParsedList{{{"version_number", "99.0"}}});
        save(grabWithAlert(size), size, "update-alert");
        // The alerts are rejected and their deletion flushed, so they are not drawn again at the
        // next size.
        for (QMessageBox* box : delegate.window()->findChildren<QMessageBox*>()) box->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ScreenshotTest, Workouts) {
    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();
    auto* workouts = qobject_cast<WorkoutsViewController*>(delegate.workoutsNavVC()->topViewController());
    ASSERT_NE(workouts, nullptr);
    motion::ZVFitnessTrackerManager& tracker = motion::ZVFitnessTrackerManager::shareInstance();
    // Fixed tracker figures give the workout screens values to show.
    tracker.pedoMeter().setCurDayDist(30250);
    tracker.pedoMeter().setCurDayStepCounts(4321);
    tracker.calorieMeter().setCurDayCalorie(1873);
    for (const QSize& size : kSizes) {
        workouts->tableViewDidSelectRowAtIndexPath(1);
        save(grab(size), size, "workouts");
        workouts->tableViewDidSelectRowAtIndexPath(3);
        save(grab(size), size, "workouts-calories");
        workouts->setupCurrentView();
        save(grab(size), size, "workouts-history");
        workouts->setupCurrentView();
        workouts->actionLock();
        save(grab(size), size, "workouts-locked");
        // Flushing deferred deletes after unlocking removes whatever the unlock scheduled for
        // deletion before the next grab.
        workouts->didUnLockFinish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        workouts->actionUpload();
        // With nothing to upload, the upload action raises an alert, which is saved drawn over the
        // window.
        save(grabWithAlert(size), size, "workouts-nothing-to-upload");
        for (QMessageBox* box : delegate.window()->findChildren<QMessageBox*>()) box->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace zv::app
