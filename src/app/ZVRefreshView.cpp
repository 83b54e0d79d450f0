/*
 * Draws the pull-to-refresh header entirely in paintEvent from two inputs, the state and the last
 * refresh date. setState and setRefreshDate store them and ask for a repaint. While loading, a
 * timer advances a spinner step and repaints; in every other state an arrow is drawn instead.
 */
#include "app/ZVRefreshView.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include "app/AppResources.h"
#include "app/Spinner.h"

namespace zv::app {

ZVRefreshView::ZVRefreshView(QWidget* parent) : QWidget(parent) {
    setFixedHeight(static_cast<int>(PullToRefresh::kHeaderHeight));
    spin_.setInterval(Spinner::kStepMs);
    connect(&spin_, &QTimer::timeout, this, [this] {
        // Wraps at Spinner::kSpokes, so step_ always names one spoke to draw as the current one.
        step_ = (step_ + 1) % Spinner::kSpokes;
        update();
    });
}

void ZVRefreshView::setState(PullToRefresh::State state) {
    state_ = state;
    // The timer runs only while loading, so nothing repaints on a timer while the header is idle.
    if (state_ == PullToRefresh::Loading) {
        spin_.start();
    } else {
        spin_.stop();
    }
    // Screen readers get the same text the header draws.
    setAccessibleName(title());
    update();
}

void ZVRefreshView::setRefreshDate(const QDateTime& date) {
    refreshDate_ = date;
    update();
}

QString ZVRefreshView::title() const {
    // Release and Loading have their own text; every other state, Pull included, shows the pulling
    // text.
    switch (state_) {
        case PullToRefresh::Release:
            return AppResources::text("松开即可刷新");
        case PullToRefresh::Loading:
            return AppResources::text("加载中...");
        default:
            return AppResources::text("下拉可以刷新");
    }
}

QString ZVRefreshView::detail() const {
    // With no refresh yet the detail is empty, and paintEvent then centres the title over the full
    // height. Only the time of day is shown, in the locale's short form.
    if (!refreshDate_.isValid()) return {};
    return QStringLiteral("%1: %2").arg(AppResources::text("最后更新"),
                                        QLocale().toString(refreshDate_.time(), QLocale::ShortFormat));
}

void ZVRefreshView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xe8, 0xec, 0xf1));
    const QPointF marker(34, height() / 2.0);
    if (state_ == PullToRefresh::Loading) {
        Spinner::draw(painter, marker, 10, step_, QColor(0x55, 0x55, 0x55));
    } else {
        // Down while pulling; turned over once letting go would refresh.
        const double direction = state_ == PullToRefresh::Release ? -1 : 1;
        QPainterPath arrow;
        // The shaft runs from -12 to +12 times direction and the head sits on the +12 end, so with
        // direction -1 the whole arrow flips and points up.
        arrow.moveTo(marker + QPointF(0, -12 * direction));
        arrow.lineTo(marker + QPointF(0, 12 * direction));
        arrow.moveTo(marker + QPointF(-7, 5 * direction));
        arrow.lineTo(marker + QPointF(0, 12 * direction));
        arrow.lineTo(marker + QPointF(7, 5 * direction));
        painter.setPen(QPen(QColor(0x66, 0x66, 0x66), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arrow);
    }
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x44, 0x44, 0x44));
    const QString detailText = detail();
    // With a detail, the title takes y 10 to 34 and the detail y 34 to 54; without one, the title
    // fills the header.
    const QRect titleRect(0, detailText.isEmpty() ? 0 : 10, width(), detailText.isEmpty() ? height() : 24);
    painter.drawText(titleRect, Qt::AlignCenter, title());
    if (detailText.isEmpty()) return;
    font.setBold(false);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0x77, 0x77, 0x77));
    painter.drawText(QRect(0, 34, width(), 20), Qt::AlignCenter, detailText);
}

}  // namespace zv::app
