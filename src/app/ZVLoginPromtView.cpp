#include "app/ZVLoginPromtView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zv::app {

namespace {
constexpr int kSpokes = 12;
}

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
    spin_.setInterval(80);
    connect(&spin_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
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
    painter.setRenderHint(QPainter::Antialiasing);
    const int radius = std::max(8, std::min(width(), height()) / 8);
    painter.translate(width() / 2.0, height() / 4.0 + radius / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        QColor colour(Qt::white);
        colour.setAlphaF(0.25 + 0.75 * ((i + kSpokes - step_) % kSpokes) / (kSpokes - 1.0));
        painter.setPen(QPen(colour, std::max(2, radius / 4), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius / 2.0), QPointF(0, -radius));
        painter.rotate(-360.0 / kSpokes);
    }
}

}  // namespace zv::app
