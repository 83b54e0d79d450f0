/*
 * Builds the history panel. Both charts and their titles are child widgets placed by fixed
 * geometry in resizeEvent rather than by a layout, and account changes and reloads are forwarded
 * to both charts.
 */
#include "app/HistoryView.h"

#include <QLabel>

#include "app/HistoryByDayView.h"
#include "app/HistoryByMinView.h"
#include "platform/StringTable.h"

namespace zv::app {

namespace {

constexpr int kChartHeight = 156;

// The title comes from the string table and is shown as plain text, so markup in a translation is
// not rendered.
QLabel* makeTitle(const char* key, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(platform::StringTable::localizedString(key)), parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

}  // namespace

HistoryView::HistoryView(QWidget* parent)
    : QWidget(parent),
      minView_(new HistoryByMinView(this)),
      dayView_(new HistoryByDayView(this)),
      minLabel_(makeTitle("TODAY_HISTORY_TITLE", this)),
      dayLabel_(makeTitle("RECENT_HISTORY_TITLE", this)) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.847f, 0.847f, 0.847f));
    setPalette(palette);
    // Screen readers name each chart by its title.
    minView_->setAccessibleName(minLabel_->text());
    dayView_->setAccessibleName(dayLabel_->text());
}

void HistoryView::setAccount(const data::ZVAccount* account) {
    minView_->setAccount(account);
    dayView_->setAccount(account);
}

void HistoryView::reDisplayData() {
    minView_->reload();
    dayView_->reload();
}

QSize HistoryView::sizeHint() const { return {360, 360}; }

void HistoryView::resizeEvent(QResizeEvent* event) {
    const int w = width();
    // The charts take the full width at fixed heights. The titles, created after the charts, sit
    // above them in stacking order and overlap each chart's top margin.
    minView_->setGeometry(0, 10, w, kChartHeight);
    minLabel_->setGeometry(0, 5, w, 20);
    dayView_->setGeometry(0, 191, w, kChartHeight);
    dayLabel_->setGeometry(0, 180, w, 20);
    QWidget::resizeEvent(event);
}

}  // namespace zv::app
