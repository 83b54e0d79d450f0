/*
 * Sets up a right-aligned plain-text label with a sharp white shadow one pixel above it, and
 * builds a fading mirror copy of its text. The copy is made by painting the text into a
 * transparent image, flipping it vertically and cropping it to the requested height. Its alpha is
 * then scaled through an inverted gradient mask.
 */
#include "app/HilightingLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include "app/AEViewCreateGradientImage.h"

namespace zv::app {

HilightingLabel::HilightingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Qt::white);
    shadow->setOffset(0, -1);
    // A zero blur gives a crisp offset copy instead of a glow.
    shadow->setBlurRadius(0);
    setGraphicsEffect(shadow);
}

QImage HilightingLabel::reflectedImageRepresentationWithHeight(int height) const {
    const QImage mask = AEViewCreateGradientImage(width(), height);
    // The mask comes back null for an empty width or height, and so does the reflection.
    if (mask.isNull()) return {};
    QImage drawn(size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
    }
    // After the vertical flip the top rows hold the text's lower edge, which sits nearest the
    // label.
    QImage reflection = drawn.mirrored(false, true).copy(0, 0, width(), height);
    // Black in the mask keeps the copy, white removes it.
    QPainter painter(&reflection);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QImage alpha(mask.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* grey = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(alpha.scanLine(y));
        // Grey 0 gives alpha 255 and grey 255 gives 0; grey 64 keeps about three quarters of the
        // reflection.
        for (int x = 0; x < mask.width(); ++x) out[x] = qPremultiply(qRgba(0, 0, 0, 255 - grey[x]));
    }
    painter.drawImage(0, 0, alpha);
    return reflection;
}

}  // namespace zv::app
