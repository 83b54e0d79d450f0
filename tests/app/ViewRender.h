#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>

#include <string>

namespace zv::app::testing {

// Draws a widget at that size into an image of that device pixel ratio, as a screen of
// that density would show it.
inline QImage renderWidget(QWidget& widget, QSize size, qreal ratio = 1) {
    widget.resize(size);
    widget.ensurePolished();
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// Keeps a picture of a widget under build/screenshots for a person to look at.
inline bool saveScreenshot(const QImage& image, const std::string& name) {
    QDir().mkpath(ZV_SCREENSHOT_DIR);
    return image.save(QString(ZV_SCREENSHOT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// A logical pixel's colour in an image of any device pixel ratio, opaque as drawn.
inline QRgb pixelAt(const QImage& image, int x, int y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

}  // namespace zv::app::testing
