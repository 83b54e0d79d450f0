/*
 * Lays out and paints the frame shared by the history charts. plotRect centres a fixed-width chart
 * in the widget and gives the plot whatever height is left after the top margin, the x-label band
 * and the unit band; xLabelBand sits directly under that plot. draw() paints the captions, the
 * kcal scale, the grey plot and its grid, and on its normal path returns with the clip set to the
 * rounded plot. showToolTip shows or hides the tip for a help event over the chart.
 */
#include "app/HistoryChartFrame.h"

#include <QFont>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zv::app {

namespace {

// The whole chart, margins on both sides included: 27 * 2 + 288 = 342 pixels.
constexpr double kChartWidth = HistoryChartFrame::kLeftMargin * 2 + HistoryChartFrame::kPlotWidth;
const QColor kPlotFill = QColor::fromRgbF(0.812f, 0.812f, 0.812f);
const QColor kGrid = QColor::fromRgbF(0.749f, 0.749f, 0.749f);

// Left edge of the centred chart, e.g. width 360 gives floor((360 - 342) / 2) = 9; a widget
// narrower than 342 gets 0, so the chart starts at its left edge.
double originX(QSize size) { return std::max(0.0, std::floor((size.width() - kChartWidth) / 2)); }

}  // namespace

QRectF HistoryChartFrame::plotRect(QSize size) {
    // Height left for the plot, e.g. a 156-pixel chart gives 156 - 15 - 15 - 20 = 106.
    const double h = size.height() - kTopMargin - kLabelBand - kUnitBand;
    // The clamp keeps a widget that is too low from producing a negative height.
    return QRectF(originX(size) + kLeftMargin, kTopMargin, kPlotWidth, std::max(0.0, h));
}

QRectF HistoryChartFrame::xLabelBand(QSize size) {
    const QRectF plot = plotRect(size);
    // Starts at the plot's bottom edge and is as wide as the plot.
    return QRectF(plot.left(), plot.bottom(), kPlotWidth, kLabelBand);
}

QFont HistoryChartFrame::captionFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(10);
    return font;
}

void HistoryChartFrame::draw(QPainter& painter, QSize size, double maxValue, int verticalLines,
                             const QString& xUnit) {
    const QRectF plot = plotRect(size);
    const double x0 = originX(size);
    painter.setFont(captionFont(painter.font()));
    painter.setPen(Qt::black);
    const int centred = Qt::AlignCenter | Qt::TextSingleLine;
    const QFontMetricsF metrics(painter.font());
    // The caption takes a 47-pixel box at the chart's top left and is elided rather than
    // overflowing it.
    painter.drawText(QRectF(x0, 0, 47, 15), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText("(Kcal)", Qt::ElideRight, 47));
    // The unit caption spans the whole widget width, not just the chart.
    painter.drawText(QRectF(0, size.height() - kUnitBand, size.width(), kUnitBand), centred,
                     metrics.elidedText(xUnit, Qt::ElideRight, size.width()));
    // The captions are still drawn, but in this case the painter is left unclipped and no plot or
    // grid is drawn.
    if (plot.height() <= 0) return;

    // Row height shared by the labels and the grid, e.g. ceil(106 / 5) = 22, so grid lines fall at
    // 22, 44, 66 and 88.
    const double step = std::ceil(plot.height() / 5);
    // Without a scale there is nothing to label: five zeros would say less than none.
    if (maxValue > 0 && std::isfinite(maxValue)) {
        // The labels may use the margin left of the chart; a day's kcal in thousands needs it.
        const QRectF band(0, kTopMargin - 5, plot.left() - 5, plot.height());
        // Labels run from the top down as 5v, 4v, …, v; zero gets no label. A maximum of 2000
        // gives 2000, 1600, 1200, 800, 400.
        const double v = maxValue / 5;
        // save/restore keeps the shrunken label fonts from leaking into the drawing that follows.
        painter.save();
        for (int i = 0; i < 5; ++i) {
            const QString label = QString::number((5 - i) * v, 'f', 0);
            // Too wide for the band even so: a smaller size, not a number cut short.
            QFont font = captionFont(painter.font());
            const double width = QFontMetricsF(font).horizontalAdvance(label);
            // Shrinks in proportion to the overflow, never below 6 px, e.g. a 31-pixel band and a
            // 40-pixel label give 10 * 31 / 40 = 7.75, so 7 px.
            if (width > band.width()) font.setPixelSize(std::max(6, static_cast<int>(10 * band.width() / width)));
            painter.setFont(font);
            // The box height comes from the 10-pixel caption metrics even when the font was
            // shrunk.
            const QRectF box(band.left(), band.top() + i * step, band.width(), metrics.height());
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label);
        }
        painter.restore();
    }

    QPainterPath rounded;
    rounded.addRoundedRect(plot, 5, 5);
    // setClipPath replaces any clip the painter had before.
    painter.setClipPath(rounded);
    painter.fillRect(plot, kPlotFill);
    // Only the four inner lines are drawn; the plot's top and bottom edges get none.
    for (int i = 1; i <= 4; ++i) painter.fillRect(QRectF(plot.left(), plot.top() + i * step, plot.width(), 1), kGrid);
    // ceil(288 / 7) = 42 pixels per column, so six lines fall inside the plot and a seventh, at
    // 294, lies past its right edge and is clipped away.
    const double column = std::ceil(kPlotWidth / 7);
    for (int i = 1; i <= verticalLines; ++i) {
        painter.fillRect(QRectF(plot.left() + i * column, plot.top(), 1, plot.height()), kGrid);
    }
}

void HistoryChartFrame::showToolTip(QWidget& chart, const QHelpEvent& event, const QString& text) {
    if (text.isEmpty()) {
        // An empty text also closes a tip that is already showing.
        QToolTip::hideText();
    } else {
        // The tip is anchored to the chart widget at the event's screen position.
        QToolTip::showText(event.globalPos(), text, &chart);
    }
}

}  // namespace zv::app
