/*
 * Moves the header through Pull, Release and Loading: scrolls switch between the first two, a
 * release or begin enters Loading, and finish returns to Pull.
 */
#include "app/PullToRefresh.h"

namespace zv::app {

bool PullToRefresh::scrolled(double contentOffset) {
    if (state_ == Loading) return false;
    // An offset of -70 arms Release; -40 stays in Pull.
    const State next = contentOffset < -kHeaderHeight ? Release : Pull;
    if (next == state_) return false;
    state_ = next;
    return true;
}

bool PullToRefresh::released() {
    if (state_ != Release) return false;
    state_ = Loading;
    return true;
}

bool PullToRefresh::begin() {
    if (state_ == Loading) return false;
    state_ = Loading;
    return true;
}

void PullToRefresh::finish() { state_ = Pull; }

}  // namespace zv::app
