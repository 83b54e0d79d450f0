/*
 * Tests the shell's small widgets on their own. These are the shared toast and its timing, the
 * alert presenter that records and shows message boxes without blocking, the navigation stack with
 * its titles, back button, bar items and modal sheets, and the load-more cell's text and spinner
 * redraws. Screens removed from a stack or closed are deleted later, so the tests flush deferred
 * deletes before checking that they are gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <memory>

#include "app/AppResources.h"
#include "app/LoadMoreCell.h"
#include "app/PromptView.h"
#include "app/QtAlertPresenter.h"
#include "app/Spinner.h"
#include "app/ZVNavigationController.h"

namespace zv::app {
namespace {

TEST(PromptViewTest, ANewerToastGetsItsFullTimeAndThenGoes) {
    QWidget window;
    window.resize(360, 720);
    PromptView& toast = PromptView::promtViewInstance();

    toast.showInView("first", &window, QRect(50, 570, 260, 30));
    QTest::qWait(600);
    // The second toast replaces the first 600 ms in, and its timer starts again from the full
    // time.
    toast.showInView("second", &window, QRect(50, 570, 260, 30));
    EXPECT_EQ(toast.text(), "second");
    EXPECT_GT(toast.remainingMilliseconds(), PromptView::kShowMilliseconds - 300);
    EXPECT_EQ(toast.parentWidget(), &window);
    EXPECT_EQ(toast.geometry(), QRect(50, 570, 260, 30));

    // This waits until 200 ms past the moment the first toast would have ended; the second is
    // still showing and goes soon after.
    QTest::qWait(PromptView::kShowMilliseconds - 600 + 200);  // past the first toast's end
    EXPECT_TRUE(toast.isShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast.isShown(); }, 1500));
}

TEST(QtAlertPresenterTest, RecordsAlertsAndShowsThemWithoutBlocking) {
    QWidget window;
    window.show();
    QtAlertPresenter presenter(&window);

    // Markup in an alert is shown as plain text, and showAlert returns without waiting for a
    // button.
    presenter.showAlert({"", "<b>not bold</b>", {"OK"}});
    presenter.showAlert({"Upload", "Failed", {"Cancel", "Retry"}});  // returns at once: no nested loop

    ASSERT_EQ(presenter.shown().size(), 2u);
    EXPECT_EQ(presenter.shown()[1].buttons, (std::vector<std::string>{"Cancel", "Retry"}));
    QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 2);
    // findChildren gives no order to rely on, so the box is picked by its text.
    QMessageBox* first = boxes[0]->text().startsWith("<b>") ? boxes[0] : boxes[1];
    EXPECT_EQ(first->textFormat(), Qt::PlainText);
    EXPECT_TRUE(first->isVisible());
    QPointer<QMessageBox> closing = first;
    first->reject();
    // Rejecting the box schedules its deletion, and flushing deferred deletes lets the QPointer
    // confirm it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

TEST(ZVNavigationControllerTest, PushPopFollowTitlesBackButtonAndBarItems) {
    auto* root = new QLabel("root");
    root->setWindowTitle("Root");
    ZVNavigationController stack(root);
    stack.show();
    auto* rootItem = new QLabel("item");
    // The bar item belongs to the root screen, so it shows only while the root is on top.
    stack.setBarItems(root, nullptr, rootItem);
    EXPECT_EQ(stack.title(), "Root");
    EXPECT_FALSE(stack.backButton()->isVisible());
    EXPECT_TRUE(rootItem->isVisible());

    auto* detail = new QLabel("detail");
    detail->setWindowTitle("Detail");
    stack.pushViewController(detail);
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_EQ(stack.title(), "Detail");
    EXPECT_TRUE(stack.backButton()->isVisible());
    EXPECT_FALSE(rootItem->isVisible());
    detail->setWindowTitle("Renamed");
    // The title follows the top screen's window title even after the screen is pushed.
    EXPECT_EQ(stack.title(), "Renamed");

    QPointer<QWidget> popped = detail;
    stack.backButton()->click();
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_EQ(stack.title(), "Root");
    EXPECT_TRUE(rootItem->isVisible());
    // The popped screen is deleted later, not at the click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popped.isNull());
    stack.popViewController();  // the root stays
    EXPECT_EQ(stack.topViewController(), root);
}

TEST(ZVNavigationControllerTest, APresentedStackCoversTheWindowAndClosesWithItsStacks) {
    QWidget window;
    window.resize(360, 600);
    auto* stack = new ZVNavigationController(new QLabel("root"), &window);
    window.show();

    auto* sheetRoot = new QLabel("sheet");
    // The sheet is a child of the window that covers its whole rectangle and resizes with it.
    QPointer<ZVNavigationController> sheet = stack->presentModalViewController(sheetRoot);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->window(), &window);  // inside the one window, not a window of its own
    EXPECT_EQ(sheet->geometry(), window.rect());
    EXPECT_TRUE(sheet->backButton()->isVisible());  // the root of a sheet can close it
    EXPECT_EQ(ZVNavigationController::of(sheetRoot), sheet.data());
    window.resize(1024, 700);
    EXPECT_EQ(sheet->geometry(), window.rect());

    sheet->pushViewController(new QLabel("pushed"));
    QPointer<ZVNavigationController> second = sheet->presentModalViewController(new QLabel("second"));
    sheet->backButton()->click();  // pops the pushed screen only
    EXPECT_EQ(sheet->depth(), 1);
    // The back button pops within the sheet and leaves what the sheet presented open.
    EXPECT_TRUE(second);

    sheet->dismissModalViewController();  // also closes what the sheet presented
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    stack->dismissModalViewController();  // not presented: nothing
    EXPECT_TRUE(stack->isVisible());
}

TEST(LoadMoreCellTest, SaysWhatTheRowOffersAndAsksForRedraws) {
    LoadMoreCell cell;
    int redraws = 0;
    QObject::connect(&cell, &LoadMoreCell::changed, [&] { ++redraws; });
    // The text moves from "no more" to "load more" to "requesting" as the cell is told it can load
    // and then starts loading.
    EXPECT_EQ(cell.text(), AppResources::text("no_more_message"));
    cell.setCanBeLoadMore(true);
    EXPECT_EQ(cell.text(), AppResources::text("load_more_message"));
    cell.startLoadMore();
    EXPECT_EQ(cell.text(), AppResources::text("load_more_message_request"));
    // The spinner emits changed while turning; after stopLoadMore, waiting three spinner steps
    // brings no further redraws.
    EXPECT_TRUE(QTest::qWaitFor([&] { return redraws >= 4; }, 1000)) << "the spinner turns";
    cell.stopLoadMore();
    const int stopped = redraws;
    QTest::qWait(3 * Spinner::kStepMs);
    EXPECT_EQ(redraws, stopped);
    cell.setCanBeLoadMore(false);
    EXPECT_EQ(cell.text(), AppResources::text("no_more_message"));
}

}  // namespace
}  // namespace zv::app
