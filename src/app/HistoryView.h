#pragma once

#include <QWidget>

class QLabel;

namespace zv::data {
class ZVAccount;
}

namespace zv::app {

class HistoryByDayView;
class HistoryByMinView;

// The history panel: today's chart above the last seven days', each under its title, on
// light grey.
class HistoryView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryView(QWidget* parent = nullptr);

    // Non-owning; both charts read it at every display.
    void setAccount(const data::ZVAccount* account);
    // Both charts read their records again and redraw.
    void reDisplayData();

    HistoryByMinView* minView() const { return minView_; }
    HistoryByDayView* dayView() const { return dayView_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HistoryByMinView* minView_;
    HistoryByDayView* dayView_;
    QLabel* minLabel_;
    QLabel* dayLabel_;
};

}  // namespace zv::app
