/*
 * Draws a clickable rounded box that holds a name label above a number label. setNumber keeps the
 * accessible name in step with both labels. The box's border shows focus, and its fill shows the
 * pressed state.
 */
#include "app/ProfileButton.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zv::app {

ProfileButton::ProfileButton(const QString& name, QWidget* parent)
    : QAbstractButton(parent), nameLabel_(new QLabel(name, this)), numberLabel_(new QLabel(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(54);
    for (QLabel* label : {nameLabel_, numberLabel_}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        // Clicks pass through the labels to the button underneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    nameLabel_->setStyleSheet("color: #6b6b70; font-size: 13px;");
    numberLabel_->setStyleSheet("color: #1c1c1e; font-size: 18px; font-weight: bold;");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(2);
    layout->addWidget(nameLabel_);
    layout->addWidget(numberLabel_);
    // Starts at 0, which also sets the first accessible name.
    setNumber(0);
}

void ProfileButton::setNumber(long long number) {
    numberLabel_->setText(QString::number(number));
    // Reads as the name, a space and the count, so screen readers hear the number too.
    setAccessibleName(nameLabel_->text() + " " + numberLabel_->text());
}

void ProfileButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 px so the 2 px focus pen is not cut off at the widget edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(hasFocus() ? QPen(QColor("#4a9ae8"), 2) : QPen(QColor("#d8d8dc"), 1));
    painter.setBrush(isDown() ? QColor("#e4e4e8") : QColor("#ffffff"));
    painter.drawRoundedRect(box, 8, 8);
}

}  // namespace zv::app
