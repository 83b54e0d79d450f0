#pragma once

#include <QWidget>

#include "app/DayHistory.h"

namespace zv::data {
class ZVAccount;
}

namespace zv::app {

// The last seven days' energy, a bar per local day with the oldest on the left, read
// afresh from the account at every display.
class HistoryByDayView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kBarWidth = 20;

    explicit HistoryByDayView(QWidget* parent = nullptr);

    // Non-owning; nothing draws an empty chart.
    void setAccount(const data::ZVAccount* account);
    // Reads the days again and redraws.
    void reload();

    const DayHistory& history() const { return history_; }
    // The bar's value under a point of the widget, as its tooltip says it; empty off the bars.
    QString toolTipAt(QPoint point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readHistory();
    QString dayText(const data::ADByDay& day) const;

    const data::ZVAccount* account_ = nullptr;
    DayHistory history_;
};

}  // namespace zv::app
