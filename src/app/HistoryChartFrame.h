#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

class QFont;
class QHelpEvent;
class QWidget;
class QPainter;

namespace zv::app {

// The frame both history charts share: a 288-pixel plot with rounded corners, kcal labels
// on its left, the "(Kcal)" caption above them, the x unit below and a grid. The chart is
// centred in a wider widget.
class HistoryChartFrame {
public:
    static constexpr double kTopMargin = 15;
    static constexpr double kLeftMargin = 27;
    static constexpr double kLabelBand = 15;
    static constexpr double kUnitBand = 20;
    static constexpr double kPlotWidth = 288;

    // The plot area of a chart of that size; empty when the chart is too low for one.
    static QRectF plotRect(QSize size);
    // The band of x labels under the plot.
    static QRectF xLabelBand(QSize size);
    // Everything but the bars. Leaves the painter clipped to the plot, ready for them.
    static void draw(QPainter& painter, QSize size, double maxValue, int verticalLines, const QString& xUnit);
    // The captions' font: 10 logical pixels.
    static QFont captionFont(const QFont& base);
    // Shows the text of the bar under a tool-tip event, or hides the tip where there is none.
    static void showToolTip(QWidget& chart, const QHelpEvent& event, const QString& text);
};

}  // namespace zv::app
