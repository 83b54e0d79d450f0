/*
 * Builds the busy overlay: a translucent rounded box whose plain-text, word-wrapped label sits in
 * the lower half under a spinner. A timer started at construction turns the spinner one spoke per
 * tick until the widget is destroyed.
 */
#include "app/ZVLoginPromtView.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/Spinner.h"

namespace zv::app {

ZVLoginPromtView::ZVLoginPromtView(QWidget* parent) : QWidget(parent), promtLabel_(new QLabel(this)) {
    setAttribute(Qt::WA_StyledBackground);
    setObjectName("ZVLoginPromtView");
    setStyleSheet("#ZVLoginPromtView { background: rgba(0, 0, 0, 179); border-radius: 5px; }"
                  "QLabel { color: white; background: transparent; font-weight: bold; font-size: 20px; }");
    promtLabel_->setAlignment(Qt::AlignCenter);
    promtLabel_->setTextFormat(Qt::PlainText);
    promtLabel_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->addStretch(1);
    layout->addWidget(promtLabel_, 1);
    spin_.setInterval(Spinner::kStepMs);
    connect(&spin_, &QTimer::timeout, this, [this] {
        // Wraps back to spoke 0 after the last one, so step_ always stays between 0 and kSpokes −
        // 1.
        step_ = (step_ + 1) % Spinner::kSpokes;
        update();
    });
    spin_.start();
}

void ZVLoginPromtView::setPromtLabelText(const QString& text) {
    promtLabel_->setText(text);
    setAccessibleName(text);
}

void ZVLoginPromtView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The radius is an eighth of the shorter side, but never below 8. For example, 200×120 gives
    // 15, centred a quarter of the way down plus half the radius.
    const int radius = std::max(8, std::min(width(), height()) / 8);
    Spinner::draw(painter, QPointF(width() / 2.0, height() / 4.0 + radius / 2.0), radius, step_, Qt::white);
}

}  // namespace zv::app
