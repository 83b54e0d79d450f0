#pragma once

#include <QWidget>

namespace zv::app {

// A ten-segment gauge of a goal fraction: ten 4 × 14 blocks, 1 pixel apart, lit from the
// left, centred in the widget on black.
class TargetView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSegments = 10;

    explicit TargetView(QWidget* parent = nullptr);

    float progress() const { return progress_; }
    void setProgress(float progress);

    // How many blocks a progress lights. Values are clamped to [0, 1] before they become
    // whole numbers: the week's share already finished can push them past 1, and a goal
    // of 0 makes them infinite or NaN (which lights nothing).
    static int litSegments(float progress);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float progress_ = 0;
};

}  // namespace zv::app
