#pragma once

#include <QPointF>
#include <QRectF>

namespace zv::app {

// The slide-to-unlock drag without any widget: where the knob is, how visible the hint
// is, and when a completed slide unlocks. Positions are in the strip's logical pixels.
//
// home --move inside the knob--> held --move that brings its right edge to the end--> at end
// at end --any further move--> held (re-armed only by reaching the end again)
// held / at end --move out of the knob's vertical band--> home
// at end --release--> unlock is due (stayHere) ; held --release--> home, hint fully visible
class LockSlider {
public:
    static constexpr double kEndX = 300;       // the knob's right edge when the slide is complete
    static constexpr double kFadeStart = 106;  // the hint starts to fade past this right edge
    static constexpr double kFadeLength = 22;

    explicit LockSlider(QRectF home);

    void touchesMoved(QPointF p);
    // True when the slide was completed: the owner calls stayHere() a moment later.
    bool touchesEnded();
    // True when this call unlocks (the slide is still complete); then it is spent.
    bool stayHere();
    // The keyboard's way to a completed slide; the owner calls stayHere() as after a release.
    void slideToEnd();

    QRectF knob() const { return knob_; }
    QRectF home() const { return originRect_; }
    double tipAlpha() const { return tipAlpha_; }
    bool isHeld() const { return isHasHere_; }
    bool isAtEnd() const { return uL_; }
    bool unLocking() const { return unLocking_; }

private:
    void goHome();

    QRectF originRect_;
    QRectF knob_;
    double tipAlpha_ = 1;
    bool isHasHere_ = false;
    bool unLocking_ = false;
    bool uL_ = false;
};

}  // namespace zv::app
