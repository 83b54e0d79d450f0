#include "app/LoadMoreCell.h"

#include <QPainter>
#include <QRect>

#include "app/AppResources.h"
#include "app/Spinner.h"

namespace zv::app {

// The loading state is nothing but whether the timer runs. Each tick advances the spinner step
// modulo the spoke count and emits changed, and each setter emits changed only when the state
// really changes.
LoadMoreCell::LoadMoreCell(QObject* parent) : QObject(parent) {
    spin_.setInterval(Spinner::kStepMs);
    connect(&spin_, &QTimer::timeout, this, [this] {
        // Wraps back to spoke 0 after the last one.
        step_ = (step_ + 1) % Spinner::kSpokes;
        emit changed();
    });
}

void LoadMoreCell::setCanBeLoadMore(bool canBeLoadMore) {
    if (canBeLoadMore_ == canBeLoadMore) return;
    canBeLoadMore_ = canBeLoadMore;
    emit changed();
}

void LoadMoreCell::startLoadMore() {
    // Guards against restarting a running timer and emitting a redundant change.
    if (spin_.isActive()) return;
    spin_.start();
    emit changed();
}

void LoadMoreCell::stopLoadMore() {
    if (!spin_.isActive()) return;
    spin_.stop();
    emit changed();
}

QString LoadMoreCell::text() const {
    // While loading, the request message wins over both other messages.
    if (isLoading()) return AppResources::text("load_more_message_request");
    return AppResources::text(canBeLoadMore_ ? "load_more_message" : "no_more_message");
}

void LoadMoreCell::paint(QPainter& painter, const QRect& rect) const {
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);
    // Dark text while a page can be loaded or is loading, grey once there is no more.
    painter.setPen(canBeLoadMore_ || isLoading() ? QColor(0x33, 0x33, 0x33) : QColor(0x99, 0x99, 0x99));
    const QString label = text();
    painter.drawText(rect, Qt::AlignCenter, label);
    if (isLoading()) {
        const int textWidth = painter.fontMetrics().horizontalAdvance(label);
        // The spinner sits 20 px left of the centred text's left edge, e.g. a 100-pixel label in a
        // row centred at x 200 puts it at x 130.
        const QPointF centre(rect.center().x() - textWidth / 2.0 - 20, rect.center().y());
        Spinner::draw(painter, centre, 9, step_, QColor(0x55, 0x55, 0x55));
    }
    painter.restore();
}

}  // namespace zv::app
