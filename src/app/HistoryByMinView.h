#pragma once

#include <QWidget>

#include "app/MinuteHistory.h"

namespace zv::data {
class ZVAccount;
}

namespace zv::app {

// Today's energy as a thin red bar per ten-minute slot, midnight on the left: a resting bar
// for every slot begun so far, and over it the slot's activity. Read afresh from the
// account at every display.
class HistoryByMinView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryByMinView(QWidget* parent = nullptr);

    // Non-owning; nothing draws an empty chart.
    void setAccount(const data::ZVAccount* account);
    // Reads today's records again and redraws.
    void reload();

    const MinuteHistory& history() const { return history_; }
    // The x of a slot's bar relative to the plot's left edge: every other pixel on a day of
    // 144 slots, closer on a 25-hour day so the last hour still fits.
    static int slotX(int slot, int slotCount);
    // The bar's value under a point of the widget, as its tooltip says it; empty off the bars.
    QString toolTipAt(QPoint point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readHistory();
    QString slotText(int slot, float kcal) const;

    const data::ZVAccount* account_ = nullptr;
    MinuteHistory history_;
};

}  // namespace zv::app
