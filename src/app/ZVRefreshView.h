#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include "app/PullToRefresh.h"

namespace zv::app {

// The pull-to-refresh header over a list: an arrow that turns when letting go would refresh,
// a spinner while loading, the state's title and the time of the last successful refresh.
class ZVRefreshView final : public QWidget {
    Q_OBJECT
public:
    explicit ZVRefreshView(QWidget* parent = nullptr);

    PullToRefresh::State state() const { return state_; }
    void setState(PullToRefresh::State state);
    void setRefreshDate(const QDateTime& date);
    QString title() const;
    QString detail() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PullToRefresh::State state_ = PullToRefresh::Pull;
    QDateTime refreshDate_;
    QTimer spin_;
    int step_ = 0;
};

}  // namespace zv::app
