/*
 * Draws the account's recent days as gradient bars on the shared chart frame, with a label under
 * each column. Tooltips and the accessible description use the same "label N Kcal" text.
 * readHistory rebuilds the DayHistory from the account and the run loop's current time. The
 * constructor, setAccount, reload and every paint call it, so the chart follows both the records
 * and the clock.
 */
#include "app/HistoryByDayView.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/HistoryChartFrame.h"
#include "data/ZVAccount.h"
#include "platform/RunLoop.h"

namespace zv::app {

namespace {

// Each day gets an equal share of the plot's width.
constexpr double kColumn = HistoryChartFrame::kPlotWidth / DayHistory::kDays;
const QColor kBarTop = QColor::fromRgbF(0.46f, 0.80f, 0.86f);
const QColor kBarBottom = QColor::fromRgbF(0.22f, 0.55f, 0.64f);

}  // namespace

HistoryByDayView::HistoryByDayView(QWidget* parent) : QWidget(parent) { readHistory(); }

void HistoryByDayView::setAccount(const data::ZVAccount* account) {
    account_ = account;
    reload();
}

void HistoryByDayView::reload() {
    readHistory();
    update();
}

void HistoryByDayView::readHistory() {
    const platform::Date now = platform::RunLoop::currentTime();
    if (account_) {
        history_ = DayHistory(DayHistory::filterLastAdminsByDay(*account_, now, DayHistory::kDays),
                              account_->profile().calculationDayKcal());
    } else {
        // Without an account the history is empty and no bars are drawn.
        history_ = DayHistory({}, 0);
    }
    QStringList values;
    for (const data::ADByDay& day : history_.days()) values << dayText(day);
    // Screen readers get every day's text in order, joined by "; ".
    setAccessibleDescription(values.join(QLatin1String("; ")));
}

QString HistoryByDayView::dayText(const data::ADByDay& day) const {
    return QStringLiteral("%1 %2 Kcal")
        .arg(QString::fromStdString(DayHistory::label(day)))
        .arg(QString::number(history_.dayKcalOf(day), 'f', 0));
}

QString HistoryByDayView::toolTipAt(QPoint point) const {
    const QRectF plot = HistoryChartFrame::plotRect(size());
    if (!plot.contains(point)) return {};
    // The offset into the plot is divided by the column width; a point 3.5 columns in falls on day
    // 3, and columns past the last day give no text.
    const auto column = static_cast<std::size_t>((point.x() - plot.left()) / kColumn);
    if (column >= history_.days().size()) return {};
    return dayText(history_.days()[column]);
}

bool HistoryByDayView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto& help = static_cast<const QHelpEvent&>(*event);
        HistoryChartFrame::showToolTip(*this, help, toolTipAt(help.pos()));
        return true;
    }
    return QWidget::event(event);
}

void HistoryByDayView::paintEvent(QPaintEvent*) {
    // Every display reads the days again, and so finds today's scale, not the first one.
    readHistory();
    QPainter painter(this);
    const QRectF plot = HistoryChartFrame::plotRect(size());
    const QRectF band = HistoryChartFrame::xLabelBand(size());
    // Labels sit on whole-pixel columns, rounded up, so the label row can run slightly wider than
    // the bars.
    const double labelColumn = std::ceil(kColumn);

    painter.setFont(HistoryChartFrame::captionFont(font()));
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font());
    const auto& days = history_.days();
    for (std::size_t i = 0; i < days.size(); ++i) {
        const QString label = QString::fromStdString(DayHistory::label(days[i]));
        painter.drawText(QRectF(band.left() + static_cast<double>(i) * labelColumn, band.top(), labelColumn, 15),
                         Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(label, Qt::ElideRight, labelColumn));
    }
    HistoryChartFrame::draw(painter, size(), history_.maxValue(), DayHistory::kDays - 1, QStringLiteral("(Day)"));
    // A widget too short for a plot draws labels and frame but no bars.
    if (plot.height() <= 0) return;

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Half a seven-day column minus half a bar centres each bar; with a 40 px column this gives
    // ceil(20 - 10) = 10.
    const double inset = std::ceil(HistoryChartFrame::kPlotWidth / 14 - kBarWidth / 2);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double height = std::round(history_.heightFor(days[i], plot.height()));
        // Days with no height leave their column empty.
        if (height <= 0) continue;
        const double x = std::round(plot.left() + static_cast<double>(i) * kColumn + inset);
        const QRectF bar(x, plot.bottom() - height, kBarWidth, height);
        // The gradient runs across the bar, from left to right.
        QLinearGradient fill(bar.topLeft(), bar.topRight());
        fill.setColorAt(0, kBarTop);
        fill.setColorAt(1, kBarBottom);
        // Rounded at the top only: the bottom runs into the plot's edge.
        QPainterPath shape;
        shape.addRoundedRect(bar.adjusted(0, 0, 0, 6), 6, 6);
        painter.fillPath(shape, fill);
    }
}

}  // namespace zv::app
