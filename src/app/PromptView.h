#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zv::app {

// The toast: a short text in a dark rounded box over a window, taken away 2 s after it was
// shown. A newer toast replaces a shown one and gets its full 2 s.
class PromptView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMilliseconds = 2000;

    // The shared toast, created on first use.
    static PromptView& promtViewInstance();

    // Shows the text over the widget's window in the rectangle (the widget's coordinates).
    void showInView(const QString& text, QWidget* view, const QRect& rect);
    void dismissPromtView();

    QString text() const { return promtLabel_->text(); }
    bool isShown() const { return !isHidden(); }
    int remainingMilliseconds() const { return timer_.isActive() ? timer_.remainingTime() : 0; }

private:
    PromptView();

    QLabel* promtLabel_;
    QTimer timer_;
};

}  // namespace zv::app
