/*
 * Tests the lock slider's drag logic directly, and the lock view through synthetic mouse and key
 * events. LockSlider is driven in the order touchesMoved, touchesEnded, stayHere, unLocking, and a
 * table of cases checks the knob position, the hint's alpha and whether the slide completed. The
 * view tests count unlock notifications through an observer held by the fixture. They check that
 * an unlock comes only after a pause, and that a closed or destroyed view never sends one. A
 * rendering test saves screenshots and samples pixel brightness to see where the knob is drawn.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <vector>

#include "ViewRender.h"
#include "app/LockSlider.h"
#include "app/LockView.h"
#include "platform/NotificationCenter.h"

namespace zv::app {
namespace {

// The knob's home: 78 × 50 at (21, 23), so its centre row is y = 48 and its right edge 99.
const QRectF kHome(21, 23, 78, 50);
// The knob's vertical centre, 23 + 50 / 2; moves made on this row stay inside the band from y 23
// to 73 that the last two cases probe.
constexpr double kRow = 48;

// The knob is centred on the finger, so its x is the finger's x minus half its width of 39. A move
// to 150 gives 111, a move to 30 is held at home 21, and a move to 261 puts the right edge at 222
// + 78 = 300, the end. The hint's alpha follows the previous move's edge: after the move to 78,
// the edge at 117 gives 0.5.
TEST(LockSliderTest, DragStateMachine) {
    const struct {
        const char* name;
        std::vector<QPointF> moves;
        double knobX;         // after the moves
        double tipAlpha;      // after the moves
        bool completes;       // what the release answers
    } cases[] = {
        {"outside the knob, never entering: nothing moves", {{200, kRow}, {150, kRow}}, 21, 1, false},
        {"grabbed and followed by its centre", {{60, kRow}, {150, kRow}}, 111, 1, false},
        {"never left of home", {{60, kRow}, {30, kRow}}, 21, 1, false},
        {"the hint fades one move behind: right edge 117 is half way", {{60, kRow}, {78, kRow}, {80, kRow}}, 41, 0.5,
         false},
        {"far past the fade the hint stays at 0, never below", {{60, kRow}, {200, kRow}, {220, kRow}}, 181, 0, false},
        {"right edge at 299 is short of the end", {{60, kRow}, {260, kRow}}, 221, 1, false},
        {"right edge at 300 completes", {{60, kRow}, {261, kRow}}, 222, 1, true},
        {"beyond the end the knob stops there", {{60, kRow}, {400, kRow}}, 222, 1, true},
        {"to the end and 10 back: every move takes the end back", {{60, kRow}, {261, kRow}, {251, kRow}}, 212, 0,
         false},
        {"a held knob follows anywhere in its band", {{60, kRow}, {150, 23}, {170, 73}}, 131, 0, false},
        {"leaving the band sends it home", {{60, kRow}, {150, kRow}, {160, 22}}, 21, 1, false},
    };
    // Each case gets a fresh slider at kHome, so no grab, fade or completion carries over from the
    // previous case.
    for (const auto& c : cases) {
        LockSlider slider(kHome);
        for (const QPointF& p : c.moves) slider.touchesMoved(p);
        EXPECT_DOUBLE_EQ(slider.knob().x(), c.knobX) << c.name;
        EXPECT_DOUBLE_EQ(slider.tipAlpha(), c.tipAlpha) << c.name;
        EXPECT_EQ(slider.touchesEnded(), c.completes) << c.name;
        EXPECT_FALSE(slider.isHeld()) << c.name;
        // A completed slide leaves the knob parked at 222 until the pause ends; any other release
        // sends it home with the hint fully shown.
        if (c.completes) {
            EXPECT_EQ(slider.knob().x(), 222) << c.name << ": waits at the end";
        } else {
            EXPECT_EQ(slider.knob(), kHome) << c.name << ": home after the release";
            EXPECT_EQ(slider.tipAlpha(), 1) << c.name << ": hint back after the release";
        }
        // stayHere and unLocking report a completion once, so a second stayHere on the same slide
        // answers false.
        EXPECT_EQ(slider.stayHere(), c.completes) << c.name;
        EXPECT_EQ(slider.unLocking(), c.completes) << c.name;
        EXPECT_FALSE(slider.stayHere()) << c.name << ": one slide unlocks once";
    }
}

// After a completed release, a new touch on the parked knob that moves back to 240 before the
// pause ends cancels the pending unlock: stayHere and unLocking both answer false.
TEST(LockSliderTest, AMoveDuringThePauseTakesTheSlideBack) {
    LockSlider slider(kHome);
    slider.touchesMoved({60, kRow});
    slider.touchesMoved({261, kRow});
    ASSERT_TRUE(slider.touchesEnded());
    slider.touchesMoved({261, kRow});  // a new touch on the knob at the end …
    slider.touchesMoved({240, kRow});  // … drawn back before the pause is over
    EXPECT_FALSE(slider.stayHere());
    EXPECT_FALSE(slider.unLocking());
}

class LockViewTest : public ::testing::Test {
protected:
    static void send(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        // Press and release name the left button as the one that changed; moves name no button but
        // still report the held ones in buttons.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, p, w.mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }
    // A finger from the knob to the end of the strip and off the glass.
    static void slideToTheEnd(LockView& view) {
        // Offsetting by stripOrigin lets these strip-relative points, the same ones used for
        // LockSlider, apply inside the view; the 20-pixel steps from 60 to 280 pass the end at
        // 261.
        const QPointF origin(view.stripOrigin());
        send(view, QEvent::MouseButtonPress, origin + QPointF(60, kRow), Qt::LeftButton);
        for (double x = 60; x <= 280; x += 20) send(view, QEvent::MouseMove, origin + QPointF(x, kRow), Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, origin + QPointF(280, kRow), Qt::NoButton);
    }

    // Starts at 0 for each test and counts every kUnLockNotification this observer receives.
    int unlocks = 0;
    platform::Subscription observer = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kUnLockNotification, [this] { ++unlocks; });
};

TEST_F(LockViewTest, ACompletedSlideUnlocksAfterThePause) {
    LockView view;
    view.resize(360, 96);
    view.show();
    slideToTheEnd(view);
    // Checked straight after the release, before any pause can pass; the extra 100 ms after the
    // first unlock would catch a second one.
    EXPECT_EQ(unlocks, 0) << "not before 0.3 s";
    EXPECT_TRUE(QTest::qWaitFor([&] { return unlocks > 0; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(unlocks, 1);
}

TEST_F(LockViewTest, RightOrEndUnlocksFromTheKeyboard) {
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_End}) {
        unlocks = 0;
        LockView view;
        view.show();
        // Left comes first so the view has keyboard input before the key under test; the wait
        // expects exactly one unlock for Right and for End alike.
        QTest::keyClick(&view, Qt::Key_Left);
        QTest::keyClick(&view, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return unlocks == 1; }, 2000)) << key;
    }
}

TEST_F(LockViewTest, AViewClosedOrDestroyedDuringThePauseNeverUnlocks) {
    auto closing = std::make_unique<LockView>();
    closing->show();
    slideToTheEnd(*closing);
    closing->close();

    auto destroyed = std::make_unique<LockView>();
    destroyed->show();
    slideToTheEnd(*destroyed);
    destroyed.reset();

    // Waiting twice the pause gives any pending unlock from either view time to fire before the
    // count is checked.
    QTest::qWait(LockView::kStayHereMs * 2);
    EXPECT_EQ(unlocks, 0);
}

TEST_F(LockViewTest, DrawsTheStripTheKnobAndTheHint) {
    LockView view;
    const QImage home = testing::renderWidget(view, {360, 96}, 2);
    EXPECT_TRUE(testing::saveScreenshot(home, "lock_view@2x"));
    // The strip is centred: 20 pixels of margin, the knob's face at its home.
    EXPECT_GT(qGray(testing::pixelAt(home, 20 + 30, 30)), 180) << "the knob's face";
    EXPECT_LT(qGray(testing::pixelAt(home, 20 + 200, 20)), 60) << "dark track";

    // At width 320 the mouse points are sent without stripOrigin; the press and the moves to 60
    // and 200 leave x 30 on dark track and put x 170 under the knob's face.
    view.resize(320, 96);
    send(view, QEvent::MouseButtonPress, {60, kRow}, Qt::LeftButton);
    send(view, QEvent::MouseMove, {60, kRow}, Qt::LeftButton);
    send(view, QEvent::MouseMove, {200, kRow}, Qt::LeftButton);
    const QImage held = testing::renderWidget(view, {320, 96}, 1);
    EXPECT_TRUE(testing::saveScreenshot(held, "lock_view_sliding"));
    EXPECT_LT(qGray(testing::pixelAt(held, 30, 30)), 60) << "the knob has left home";
    EXPECT_GT(qGray(testing::pixelAt(held, 170, 30)), 180) << "the knob under the finger";
}

}  // namespace
}  // namespace zv::app
