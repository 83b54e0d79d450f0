/*
 * Paints a member's photo clipped to a rounded square with a white rim, or a resource icon when
 * there is no photo. setUserIcon stores the picture and schedules a repaint.
 */
#include "app/UserPhotoView.h"

#include <QPainter>
#include <QPainterPath>

#include "app/AppResources.h"

namespace zv::app {

UserPhotoView::UserPhotoView(QWidget* parent) : QWidget(parent) {}

void UserPhotoView::setUserIcon(const QPixmap& icon) {
    userIcon_ = icon;
    update();
}

void UserPhotoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset by one pixel so the 2-pixel rim, drawn centred on the path's edge, stays inside the
    // widget.
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(bounds, 8, 8);
    painter.fillPath(clip, QColor("#e6e6ea"));
    painter.setClipPath(clip);
    if (userIcon_.isNull()) {
        // The icon takes 70% of the shorter side and is centred. In a 72 by 72 view the bounds are
        // 70 square, the icon is 49 pixels, and its corner sits at 36 − 24.5 = 11.5.
        const int side = static_cast<int>(std::min(bounds.width(), bounds.height()) * 0.7);
        const QPixmap placeholder = AppResources::icon("me_icon").pixmap(side, side);
        painter.drawPixmap(QPointF(bounds.center().x() - side / 2.0, bounds.center().y() - side / 2.0), placeholder);
    } else {
        // Filled edge to edge; what sticks out of the square is cut off evenly.
        const QSize scaled = userIcon_.size().scaled(bounds.size().toSize(), Qt::KeepAspectRatioByExpanding);
        // For example, a 200 by 100 photo in 70-square bounds scales to 140 by 70 and starts at x
        // = 36 − 70 = −34, so 35 pixels are cut from each side.
        const QRectF target(bounds.center().x() - scaled.width() / 2.0, bounds.center().y() - scaled.height() / 2.0,
                            scaled.width(), scaled.height());
        painter.drawPixmap(target, userIcon_, QRectF(userIcon_.rect()));
    }
    // Clipping is lifted so the rim covers the photo's edge along its full width, not just its
    // inner half.
    painter.setClipping(false);
    painter.setPen(QPen(QColor("#ffffff"), 2));
    painter.drawPath(clip);
}

}  // namespace zv::app
