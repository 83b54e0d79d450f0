/*
 * Draws today's energy per ten-minute slot as one-pixel red bars on the shared chart frame. Each
 * elapsed slot gets a resting bar, and each slot's recorded activity is drawn over it. Tooltips
 * and the accessible description share slotText. readHistory rebuilds MinuteHistory from the
 * account's current records and the run loop's clock on construction, setAccount, reload and every
 * paint.
 */
#include "app/HistoryByMinView.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>

#include <chrono>
#include <cmath>

#include "app/HistoryChartFrame.h"
#include "data/ZVAccount.h"
#include "platform/LocalTime.h"
#include "platform/RunLoop.h"

namespace zv::app {

namespace {

const QColor kBar = QColor::fromRgbF(1, 0, 0);

}  // namespace

HistoryByMinView::HistoryByMinView(QWidget* parent) : QWidget(parent) { readHistory(); }

void HistoryByMinView::setAccount(const data::ZVAccount* account) {
    account_ = account;
    reload();
}

void HistoryByMinView::reload() {
    readHistory();
    update();
}

void HistoryByMinView::readHistory() {
    const platform::Date now = platform::RunLoop::currentTime();
    history_ = account_ ? MinuteHistory(account_->filterCurrentAdmins(), now, account_->profile().calculationDayKcal())
                        : MinuteHistory({}, now, 0);
    QStringList values;
    for (const data::ADByMins& bucket : history_.buckets()) {
        values << slotText(history_.slotOf(bucket), history_.bucketKcal(bucket));
    }
    setAccessibleDescription(values.join(QLatin1String("; ")));
}

int HistoryByMinView::slotX(int slot, int slotCount) {
    // Integer division keeps bars on whole pixels; with a 288-wide plot, 144 slots put slot 10 at
    // x 20, and 150 slots put slot 149 at 286. max(1, …) avoids dividing by zero.
    return static_cast<int>(slot * static_cast<int>(HistoryChartFrame::kPlotWidth) / std::max(1, slotCount));
}

QString HistoryByMinView::slotText(int slot, float kcal) const {
    // The label is the slot's start time, counted from the day's start in ten-minute steps.
    const platform::Date start = history_.dayStart() + slot * std::chrono::seconds(MinuteHistory::kSlotSeconds);
    return QStringLiteral("%1 %2 Kcal")
        .arg(QString::fromStdString(platform::formatDate(start, "HH:mm")))
        .arg(QString::number(kcal, 'f', 0));
}

QString HistoryByMinView::toolTipAt(QPoint point) const {
    const QRectF plot = HistoryChartFrame::plotRect(size());
    if (!plot.contains(point)) return {};
    const int dx = static_cast<int>(point.x() - plot.left());
    // The slot whose bar is at or just left of the point.
    int slot = dx * history_.slotCount() / static_cast<int>(HistoryChartFrame::kPlotWidth);
    while (slot > 0 && slotX(slot, history_.slotCount()) > dx) --slot;
    for (const data::ADByMins& bucket : history_.buckets()) {
        // A slot with recorded activity reports its bucket's energy.
        if (history_.slotOf(bucket) == slot) return slotText(slot, history_.bucketKcal(bucket));
    }
    // An elapsed slot without activity reports the resting value; slots still to come give no
    // tooltip.
    if (slot < history_.elapsedSlots()) return slotText(slot, history_.tenMKcal());
    return {};
}

bool HistoryByMinView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto& help = static_cast<const QHelpEvent&>(*event);
        HistoryChartFrame::showToolTip(*this, help, toolTipAt(help.pos()));
        return true;
    }
    return QWidget::event(event);
}

void HistoryByMinView::paintEvent(QPaintEvent*) {
    // Every display reads the day again: records arrive and the clock moves on.
    readHistory();
    QPainter painter(this);
    const QRectF plot = HistoryChartFrame::plotRect(size());
    const QRectF band = HistoryChartFrame::xLabelBand(size());

    painter.setFont(HistoryChartFrame::captionFont(font()));
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font());
    // Five hour labels, 0 to 24 in steps of 6, are spread over the plot width less the width of
    // "24", so the last label stays inside.
    const double step = std::ceil((HistoryChartFrame::kPlotWidth - metrics.horizontalAdvance("24")) / 4);
    for (int i = 0; i <= 4; ++i) {
        painter.drawText(QRectF(band.left() + i * step, band.top(), step, band.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::number(6 * i));
    }
    HistoryChartFrame::draw(painter, size(), history_.maxValue(), 0, QStringLiteral("(Min)"));
    if (plot.height() <= 0) return;

    const int slotCount = history_.slotCount();
    // Every elapsed slot gets the same resting height, so it is computed once.
    const double resting = history_.heightFor(history_.tenMKcal(), plot.height());
    if (resting > 0) {
        for (int n = 0; n < history_.elapsedSlots(); ++n) {
            painter.fillRect(QRectF(plot.left() + slotX(n, slotCount), plot.bottom() - resting, 1, resting), kBar);
        }
    }
    for (const data::ADByMins& bucket : history_.buckets()) {
        // Activity bars are drawn after the resting bars in the same colour, so the taller of the
        // two shows.
        const double height = history_.heightFor(history_.bucketKcal(bucket), plot.height());
        if (height <= 0) continue;
        const int x = slotX(history_.slotOf(bucket), slotCount);
        painter.fillRect(QRectF(plot.left() + x, plot.bottom() - height, 1, height), kBar);
    }
}

}  // namespace zv::app
