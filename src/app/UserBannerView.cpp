/*
 * Draws a profile head as a clickable button: photo, wrapping bold name and arrow in one row, over
 * a background painted by hand. Being a QAbstractButton, it reports clicks through clicked, and
 * its pressed state changes the fill.
 */
#include "app/UserBannerView.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/AppResources.h"

namespace zv::app {

UserBannerView::UserBannerView(QWidget* parent)
    : QAbstractButton(parent),
      photoView_(new UserPhotoView(this)),
      nameLabel_(new QLabel(this)),
      accessImvView_(new QLabel(this)) {
    setObjectName("UserBannerView");
    // StrongFocus lets both Tab and clicks focus the banner, and paintEvent then draws a focus
    // frame.
    setFocusPolicy(Qt::StrongFocus);
    photoView_->setFixedSize(72, 72);
    nameLabel_->setTextFormat(Qt::PlainText);
    nameLabel_->setWordWrap(true);
    nameLabel_->setStyleSheet("color: #1c1c1e; font-size: 19px; font-weight: bold;");
    accessImvView_->setPixmap(AppResources::icon("access_arrow").pixmap(18, 18));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->setSpacing(14);
    layout->addWidget(photoView_);
    // The name takes the spare width and wraps, so a long name makes the banner taller instead of
    // pushing the arrow out.
    layout->addWidget(nameLabel_, 1);
    layout->addWidget(accessImvView_);
}

void UserBannerView::setName(const QString& name) {
    nameLabel_->setText(name);
    // Assistive tools announce the banner by the member's name.
    setAccessibleName(name);
}

void UserBannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill is darker while pressed. A hairline along the bottom separates the banner from what
    // follows.
    painter.fillRect(rect(), isDown() ? QColor("#e4e4e8") : QColor("#f7f7f9"));
    painter.setPen(QColor("#d8d8dc"));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    if (hasFocus()) {
        // A 2-pixel pen on a rect inset by one pixel keeps the focus frame within the widget.
        painter.setPen(QPen(QColor("#4a9ae8"), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

}  // namespace zv::app
