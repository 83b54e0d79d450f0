#pragma once

#include <QTimer>
#include <QWidget>

#include "app/LockSlider.h"

namespace zv::app {

// The slide-to-unlock strip of the lock sheet, 320 × 96 logical pixels (centred when the
// widget is wider). A completed slide posts "kUnLockNotification" to the whole application
// 0.3 s after the release; the owner then takes the sheet away. Right or End completes the
// slide from the keyboard. A view hidden or destroyed before the 0.3 s are up posts nothing.
class LockView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 96;
    static constexpr int kStayHereMs = 300;

    explicit LockView(QWidget* parent = nullptr);

    const LockSlider& slider() const { return slider_; }
    // Where the strip's origin sits in the widget.
    QPoint stripOrigin() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stayHere();
    void moveTo(QPointF widgetPoint);

    LockSlider slider_;
    QString tip_;
    QTimer stayTimer_;
};

}  // namespace zv::app
