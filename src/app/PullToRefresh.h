#pragma once

namespace zv::app {

// The state of a list's pull-to-refresh header, fed with the list's content offset
// (negative while the list is pulled down past its top). The header widget draws the
// state; this class decides it, so the thresholds are tested without a screen.
class PullToRefresh {
public:
    enum State { Pull = 1, Release = 2, Loading = 3 };

    // The header's height: pulling beyond it arms the refresh, and while loading the list
    // is inset by it so the header stays in view.
    static constexpr double kHeaderHeight = 65;

    State state() const { return state_; }

    // Each scroll. True when the state changed, so the header turns its arrow once per
    // change. While loading, scrolling changes nothing: a list never refreshes twice at once.
    bool scrolled(double contentOffset);

    // The user let go of the list. True when this starts a refresh (the header was in
    // Release); the state is then Loading.
    bool released();

    // A refresh started without pulling (the refresh button, F5). False when one is
    // already running.
    bool begin();

    // The refresh ended, answered or not: the header closes.
    void finish();

    // How far the list is pushed down to keep the header visible.
    double topInset() const { return state_ == Loading ? kHeaderHeight : 0; }

private:
    State state_ = Pull;
};

}  // namespace zv::app
