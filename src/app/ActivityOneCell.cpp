/*
 * Lays out and paints the workouts list's top row by hand. On the left are a large figure, its
 * unit and a faded mirror image of the figure; on the right, two labelled target gauges sit in a
 * fixed 112-pixel column. Both setValue and every resize run layoutRow, which places each child
 * from the current width and finishes by re-rendering the reflection, so the mirror follows the
 * figure's text and size. The background is a vertical grey gradient with a one-pixel rule along
 * the bottom edge.
 */
#include "app/ActivityOneCell.h"

#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "app/AppResources.h"

namespace zv::app {

namespace {

constexpr int kValueTop = 8;
constexpr int kValueHeight = 72;
// The width kept free at the right for the gauge column; the figure and unit share whatever
// remains.
constexpr int kGaugeColumn = 112;

QFont figureFont() {
    // A condensed heavy face where the system has one, else the bold system font.
    QFont font = QFontDatabase::families().contains("Futura Condensed ExtraBold") ? QFont("Futura Condensed ExtraBold")
                                                                                 : QFont();
    font.setBold(true);
    font.setPixelSize(55);
    return font;
}

QLabel* smallLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet("color: #4a4a4a; font-size: 12px; background: transparent;");
    return label;
}

}  // namespace

ActivityOneCell::ActivityOneCell(QWidget* parent)
    : QWidget(parent),
      valueLabel_(new HilightingLabel(this)),
      unitLabel_(smallLabel({}, this)),
      reflectImv_(new QLabel(this)),
      dayTargetLabel_(smallLabel(AppResources::text("DAY_TARGET_TITLE"), this)),
      dayTargetView_(new TargetView(this)),
      weekTargetLabel_(smallLabel(AppResources::text("WEEK_TARGET_TITLE"), this)),
      weekTargetView_(new TargetView(this)) {
    setObjectName("ActivityOneCell");
    setFixedHeight(kHeight);
    valueLabel_->setFont(figureFont());
    QPalette palette = valueLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor(38, 38, 40));
    valueLabel_->setPalette(palette);
    unitLabel_->setStyleSheet("color: #3a3a3c; font-size: 15px; font-weight: bold; background: transparent;");
    reflectImv_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The effect fades the reflection to 35% opacity, and it is parented to the label so it is
    // deleted with it.
    auto* faded = new QGraphicsOpacityEffect(reflectImv_);
    faded->setOpacity(0.35);
    reflectImv_->setGraphicsEffect(faded);
    dayTargetView_->setAccessibleName(dayTargetLabel_->text());
    weekTargetView_->setAccessibleName(weekTargetLabel_->text());
}

void ActivityOneCell::reflect() {
    // The reflection is half the figure's height: the 72-pixel label gives 36, the same as the
    // height layoutRow gives reflectImv_.
    const int height = static_cast<int>(valueLabel_->height() * 0.5);
    reflectImv_->setPixmap(QPixmap::fromImage(valueLabel_->reflectedImageRepresentationWithHeight(height)));
}

void ActivityOneCell::setValue(const QString& value, const QString& unit) {
    valueLabel_->setText(value);
    valueLabel_->setAccessibleName(value + ' ' + unit);
    unitLabel_->setText(unit);
    layoutRow();
}

void ActivityOneCell::resizeEvent(QResizeEvent* event) {
    layoutRow();
    QWidget::resizeEvent(event);
}

void ActivityOneCell::layoutRow() {
    const int gaugeLeft = width() - kGaugeColumn;
    const int unitWidth = unitLabel_->sizeHint().width();
    // Example: width 320 gives gaugeLeft 208; with a 30-pixel unit the figure gets 208 − 30 − 24 =
    // 154. A very narrow row still gets at least 40.
    const int valueWidth = std::max(40, gaugeLeft - unitWidth - 24);
    valueLabel_->setGeometry(10, kValueTop, valueWidth, kValueHeight);
    // The unit is placed 4 pixels after the figure with its top at 8 + 72 − 30 = 50, so it ends at
    // 74, near the bottom of the figure's 80.
    unitLabel_->setGeometry(14 + valueWidth, kValueTop + kValueHeight - 30, unitWidth, 24);
    // The mirror starts exactly where the figure's box ends, at y 80.
    reflectImv_->setGeometry(10, kValueTop + kValueHeight, valueWidth, kValueHeight / 2);
    const QSize gauge = dayTargetView_->sizeHint();
    dayTargetLabel_->setGeometry(gaugeLeft, 22, kGaugeColumn - 10, 18);
    // Both gauges use the day gauge's size hint, so they come out the same size.
    dayTargetView_->setGeometry(gaugeLeft, 42, gauge.width(), gauge.height());
    weekTargetLabel_->setGeometry(gaugeLeft, 76, kGaugeColumn - 10, 18);
    weekTargetView_->setGeometry(gaugeLeft, 96, gauge.width(), gauge.height());
    // This runs last so the mirror is taken from the figure at its new geometry and text.
    reflect();
}

void ActivityOneCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(246, 246, 246));
    background.setColorAt(1, QColor(214, 216, 220));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(180, 182, 186));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace zv::app
