#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace zv::app {

// The busy overlay: a dark rounded box with a turning spinner and a line of text, shown
// over a screen while a request runs. Its owner places it and takes it away.
class ZVLoginPromtView final : public QWidget {
    Q_OBJECT
public:
    explicit ZVLoginPromtView(QWidget* parent = nullptr);

    void setPromtLabelText(const QString& text);
    QString promtLabelText() const { return promtLabel_->text(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* promtLabel_;
    QTimer spin_;
    int step_ = 0;
};

}  // namespace zv::app
