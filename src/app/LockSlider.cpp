/*
 * Tracks the knob rectangle and three flags as moves and releases arrive; every way back home
 * restores the saved home rectangle.
 */
#include "app/LockSlider.h"

#include <algorithm>
#include <cmath>

namespace zv::app {

LockSlider::LockSlider(QRectF home) : originRect_(home), knob_(home) {}

void LockSlider::touchesMoved(QPointF p) {
    // Any move clears the at-end state, so only a move that reaches the end re-arms it.
    uL_ = false;
    const bool inBand = p.y() >= knob_.top() && p.y() <= knob_.bottom();
    const bool inKnob = inBand && p.x() >= knob_.left() && p.x() <= knob_.right();
    // Once the knob is held, only the vertical band matters; before that, the point must fall
    // inside the knob itself.
    if (!(isHasHere_ ? inBand : inKnob)) {
        isHasHere_ = false;
        goHome();
        return;
    }
    isHasHere_ = true;
    const double w = knob_.width();
    double x;
    // With a 78-pixel knob, a finger at x 262 gives 262 + 39 = 301 ≥ 300, so the knob's left edge
    // snaps to 222 and its right edge to 300.
    if (p.x() + w / 2 >= kEndX) {
        x = kEndX - w;
        uL_ = true;
    } else {
        // Otherwise the knob is centred on the finger but never left of its home.
        x = std::max(p.x() - w / 2, originRect_.x());
    }
    // The fade follows where the knob was, one move behind the finger.
    const double edge = std::trunc(knob_.right());
    // The fade uses the previous right edge, truncated; it begins at 106, e.g. an edge at 117
    // gives 1 - 11 / 22 = 0.5. Leaving the band does not reset the alpha; only a release short of
    // the end does.
    if (edge > kFadeStart - 1) tipAlpha_ = std::clamp(1 - (edge - kFadeStart) / kFadeLength, 0.0, 1.0);
    knob_.moveLeft(x);
}

bool LockSlider::touchesEnded() {
    isHasHere_ = false;
    // At the end the knob stays where it is and the alpha is unchanged.
    if (uL_) return true;
    tipAlpha_ = 1;
    goHome();
    return false;
}

bool LockSlider::stayHere() {
    if (!uL_) return false;
    // unLocking_ stays set; clearing uL_ makes any second call return false.
    unLocking_ = true;
    uL_ = false;
    return true;
}

void LockSlider::slideToEnd() {
    isHasHere_ = false;
    knob_.moveLeft(kEndX - knob_.width());
    tipAlpha_ = 0;
    uL_ = true;
}

void LockSlider::goHome() { knob_ = originRect_; }

}  // namespace zv::app
