/*
 * Wraps a LockSlider in a widget. Mouse moves and key presses are turned into strip coordinates
 * and fed to the slider; a completed slide starts a single-shot timer, and when it fires stayHere
 * posts the unlock notification only if the slider still reports a completed slide. Painting is
 * translated to the strip origin, so every shape uses strip-local constants.
 */
#include "app/LockView.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/NotificationCenter.h"
#include "platform/StringTable.h"

namespace zv::app {

namespace {

// The knob's home frame in the strip, and the hint's box beside it.
const QRectF kKnobHome(21, 23, 78, 50);
// The hint's text box, in strip coordinates.
const QRectF kTipBox(105, 29, 175, 40);
// The dark track the knob slides along.
const QRectF kTrack(14, 17, 292, 62);

}  // namespace

LockView::LockView(QWidget* parent)
    : QWidget(parent),
      slider_(kKnobHome),
      tip_(QString::fromStdString(platform::StringTable::localizedString("UNLOCK_TIP"))) {
    // Strong focus lets Right and End reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tip_);
    setMinimumSize(kWidth, kHeight);
    stayTimer_.setSingleShot(true);
    stayTimer_.setInterval(kStayHereMs);
    // The timer's expiry is the only way stayHere runs.
    connect(&stayTimer_, &QTimer::timeout, this, &LockView::stayHere);
}

QSize LockView::sizeHint() const { return {kWidth, kHeight}; }

// For example, a widget 400 px wide puts the strip at x 40; a narrower one puts it at 0. The strip
// always sits at the top.
QPoint LockView::stripOrigin() const { return {std::max(0, (width() - kWidth) / 2), 0}; }

void LockView::stayHere() {
    // A new drag after the release clears the at-end state, so slider_.stayHere() then fails and
    // nothing is posted.
    if (slider_.stayHere()) platform::NotificationCenter::defaultCenter().post(platform::kUnLockNotification);
}

void LockView::moveTo(QPointF widgetPoint) {
    // Widget coordinates become strip coordinates before the slider sees them.
    slider_.touchesMoved(widgetPoint - QPointF(stripOrigin()));
    update();
}

void LockView::mouseMoveEvent(QMouseEvent* event) {
    // Only moves with the left button down count; with no press handler, the first such move is
    // where a drag begins.
    if (event->buttons() & Qt::LeftButton) moveTo(event->position());
}

void LockView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The timer starts only when the release found the slide complete; starting it again restarts
    // the 0.3 s.
    if (slider_.touchesEnded()) stayTimer_.start();
    update();
}

void LockView::keyPressEvent(QKeyEvent* event) {
    // Every other key goes to the base class, so normal key handling is kept.
    if (event->key() != Qt::Key_Right && event->key() != Qt::Key_End) {
        QWidget::keyPressEvent(event);
        return;
    }
    slider_.slideToEnd();
    // The keyboard path always completes the slide, so it always arms the timer.
    stayTimer_.start();
    update();
}

void LockView::hideEvent(QHideEvent* event) {
    // A closed sheet never unlocks afterwards.
    stayTimer_.stop();
    QWidget::hideEvent(event);
}

void LockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(stripOrigin());

    // The background gradient runs down the strip's height.
    QLinearGradient background(0, 0, 0, kHeight);
    background.setColorAt(0, QColor(58, 58, 62));
    background.setColorAt(1, QColor(18, 18, 20));
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), background);

    painter.setPen(QPen(QColor(90, 90, 96), 1));
    painter.setBrush(QColor(8, 8, 10));
    // The half-pixel inset keeps the 1-pixel outline sharp on pixel boundaries.
    painter.drawRoundedRect(kTrack.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(23);
    painter.setFont(font);
    QColor tipColour = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    // The hint fades with the slider's tipAlpha.
    tipColour.setAlphaF(static_cast<float>(slider_.tipAlpha()));
    painter.setPen(tipColour);
    painter.drawText(kTipBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tip_);

    const QRectF knob = slider_.knob();
    // The knob's face gradient moves with the knob.
    QLinearGradient face(knob.topLeft(), knob.bottomLeft());
    face.setColorAt(0, QColor(250, 250, 250));
    face.setColorAt(1, QColor(170, 170, 176));
    painter.setPen(QPen(QColor(60, 60, 64), 1));
    painter.setBrush(face);
    painter.drawRoundedRect(knob.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);

    // The arrow says which way to slide.
    const QPointF c = knob.center();
    // A shaft from 16 px left of centre to 2 px right, then a head reaching 17 px right, all
    // relative to the knob's centre.
    QPainterPath arrow;
    arrow.moveTo(c + QPointF(-16, -5));
    arrow.lineTo(c + QPointF(2, -5));
    arrow.lineTo(c + QPointF(2, -13));
    arrow.lineTo(c + QPointF(17, 0));
    arrow.lineTo(c + QPointF(2, 13));
    arrow.lineTo(c + QPointF(2, 5));
    arrow.lineTo(c + QPointF(-16, 5));
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(96, 96, 102));
    painter.drawPath(arrow);
}

}  // namespace zv::app
