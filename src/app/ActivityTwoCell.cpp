/*
 * Draws a quantity row entirely in paintEvent, as a checkable button whose checked or pressed
 * state switches the gradient and text colours. setContent and setValue only store text and
 * schedule a repaint, and setValue also rebuilds the accessible name. The value is measured and
 * drawn first at the right edge; the title and detail are then elided into whatever width is left.
 */
#include "app/ActivityTwoCell.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace zv::app {

namespace {
constexpr int kIconSize = 30;
constexpr int kMargin = 12;
}  // namespace

ActivityTwoCell::ActivityTwoCell(QWidget* parent) : QAbstractButton(parent) {
    // Being checkable lets the selected row stay lit after the click ends.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kHeight);
}

void ActivityTwoCell::setContent(const QIcon& icon, const QString& title, const QString& details) {
    imv_ = icon;
    title_ = title;
    details_ = details;
    update();
}

void ActivityTwoCell::setValue(const QString& value) {
    value_ = value;
    // The name uses the title stored at the time of the call; a later setContent does not change
    // it until setValue runs again.
    setAccessibleName(title_ + ' ' + value_);
    update();
}

QSize ActivityTwoCell::sizeHint() const { return {320, kHeight}; }

void ActivityTwoCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A row is drawn lit while checked, and also briefly while the mouse holds it down.
    const bool lit = isChecked() || isDown();
    QLinearGradient background(0, 0, 0, height());
    if (lit) {
        background.setColorAt(0, QColor(64, 148, 226));
        background.setColorAt(1, QColor(24, 98, 188));
    } else {
        background.setColorAt(0, QColor(255, 255, 255));
        background.setColorAt(1, QColor(236, 237, 240));
    }
    painter.fillRect(rect(), background);
    painter.setPen(lit ? QColor(20, 80, 160) : QColor(208, 210, 214));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    if (hasFocus()) {
        painter.setPen(QPen(lit ? Qt::white : QColor(64, 148, 226), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }

    const QRect iconRect(kMargin, (height() - kIconSize) / 2, kIconSize, kIconSize);
    // A white disc keeps the coloured icons clear on the highlight as on white.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The disc reaches 4 pixels beyond the 30-pixel square, 38 across, while the icon is inset 3
    // pixels to 24, leaving a white ring around it.
    painter.drawEllipse(iconRect.adjusted(-4, -4, 4, 4));
    imv_.paint(&painter, iconRect.adjusted(3, 3, -3, -3));

    const QColor text = lit ? Qt::white : QColor(20, 20, 22);
    const QColor detail = lit ? QColor(225, 236, 250) : QColor(120, 120, 126);
    const int textLeft = iconRect.right() + kMargin;

    QFont valueFont = font();
    valueFont.setBold(true);
    valueFont.setPixelSize(18);
    painter.setFont(valueFont);
    const int valueWidth = painter.fontMetrics().horizontalAdvance(value_);
    // The value box is exactly as wide as the text and ends kMargin pixels from the right edge.
    const QRect valueRect(width() - kMargin - valueWidth, 0, valueWidth, height());
    painter.setPen(text);
    painter.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, value_);

    // Example: at width 320 the icon square ends at x 41, so text starts at 53. A 60-pixel value
    // starts at 248, leaving 248 − 12 − 53 = 183 for the title. A value wide enough to reach the
    // icon gives 0, and the title is elided to nothing.
    const int textWidth = std::max(0, valueRect.left() - kMargin - textLeft);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    painter.setFont(titleFont);
    painter.drawText(QRect(textLeft, 9, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(title_, Qt::ElideRight, textWidth));
    QFont detailFont = font();
    detailFont.setPixelSize(12);
    painter.setFont(detailFont);
    painter.setPen(detail);
    painter.drawText(QRect(textLeft, 31, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(details_, Qt::ElideRight, textWidth));
}

}  // namespace zv::app
