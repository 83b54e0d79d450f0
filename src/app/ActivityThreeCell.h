#pragma once

#include <QToolButton>
#include <QWidget>

namespace zv::app {

// The bottom row of the workouts list: the upload, lock and share buttons side by side.
class ActivityThreeCell final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 55;

    explicit ActivityThreeCell(QWidget* parent = nullptr);

    QToolButton* uView() const { return uView_; }
    QToolButton* lView() const { return lView_; }
    QToolButton* shareView() const { return shareView_; }

private:
    QToolButton* uView_;
    QToolButton* lView_;
    QToolButton* shareView_;
};

}  // namespace zv::app
