#pragma once

#include <QLabel>
#include <QWidget>

#include "app/HilightingLabel.h"
#include "app/TargetView.h"

namespace zv::app {

// The top row of the workouts list: the highlighted quantity in large type with its unit
// and its reflection, beside the day and week target gauges.
class ActivityOneCell final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 140;

    explicit ActivityOneCell(QWidget* parent = nullptr);

    HilightingLabel* valueLabel() const { return valueLabel_; }
    QLabel* unitLabel() const { return unitLabel_; }
    QLabel* reflectImv() const { return reflectImv_; }
    TargetView* dayTargetView() const { return dayTargetView_; }
    TargetView* weekTargetView() const { return weekTargetView_; }

    // Shows the figure ("[unit]" beside it) and its reflection as it now reads.
    void setValue(const QString& value, const QString& unit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();
    void reflect();

    HilightingLabel* valueLabel_;
    QLabel* unitLabel_;
    QLabel* reflectImv_;
    QLabel* dayTargetLabel_;
    TargetView* dayTargetView_;
    QLabel* weekTargetLabel_;
    TargetView* weekTargetView_;
};

}  // namespace zv::app
