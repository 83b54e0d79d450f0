/*
 * Paints the goal gauge. litSegments turns the stored progress into a count of lit blocks,
 * paintEvent draws all ten blocks in the lit or unlit colour, and the accessible description shows
 * that same count as a percentage.
 */
#include "app/TargetView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zv::app {

namespace {

constexpr int kBlockWidth = 4;
constexpr int kBlockPitch = 5;
constexpr int kBlockHeight = 14;
// 5 × 10 − 1 = 49 pixels, because no gap follows the last block.
constexpr int kStripWidth = kBlockPitch * TargetView::kSegments - 1;
const QColor kLit = QColor::fromRgbF(0.362f, 0.714f, 0.774f);
const QColor kUnlit = QColor::fromRgbF(0.518f, 0.518f, 0.518f);

}  // namespace

TargetView::TargetView(QWidget* parent) : QWidget(parent) {
    // Declared opaque because paintEvent fills the whole rect with black before drawing the
    // blocks.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each lit block counts as 10 percent, so a new gauge reads "0%".
    setAccessibleDescription(QString::number(litSegments(progress_) * 10) + QLatin1Char('%'));
}

void TargetView::setProgress(float progress) {
    progress_ = progress;
    // The text follows the blocks a user sees, not the raw fraction.
    setAccessibleDescription(QString::number(litSegments(progress_) * 10) + QLatin1Char('%'));
    update();
}

int TargetView::litSegments(float progress) {
    if (std::isnan(progress)) return 0;
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    // The product is truncated: 0.79 gives 7.9, so 7 blocks; only a full 1.0 lights all 10.
    return static_cast<int>(clamped * kSegments);
}

// 59 × 20, which leaves 5 pixels on each side of the strip and 3 above and below it.
QSize TargetView::sizeHint() const { return {kStripWidth + 10, kBlockHeight + 6}; }

void TargetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Whole logical pixels keep the block edges sharp at every device pixel ratio.
    const int sx = (width() - kStripWidth) / 2;
    const int sy = (height() - kBlockHeight) / 2;
    const int lit = litSegments(progress_);
    for (int i = 0; i < kSegments; ++i) {
        painter.fillRect(QRect(sx + kBlockPitch * i, sy, kBlockWidth, kBlockHeight), i < lit ? kLit : kUnlit);
    }
}

}  // namespace zv::app
