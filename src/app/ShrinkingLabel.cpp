/*
 * A bold one-line label that shrinks its font to fit its width. It starts at pixelSize. On each
 * resize, fit() tries one pixel smaller at a time until the text fits the contents width or the
 * floor is reached. minimumSizeHint() reports the text width at the floor size, so a layout never
 * squeezes the label below the width where the floor would fit. fit() runs only on resize.
 */
#include "app/ShrinkingLabel.h"

#include <QFontMetrics>

namespace zv::app {

ShrinkingLabel::ShrinkingLabel(const QString& text, int pixelSize, int minimumPixelSize, QWidget* parent)
    : QLabel(parent), pixelSize_(pixelSize), minimumPixelSize_(minimumPixelSize) {
    setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(pixelSize_);
    setFont(bold);
    setText(text);
}

QSize ShrinkingLabel::minimumSizeHint() const {
    QFont smallest = font();
    smallest.setPixelSize(minimumPixelSize_);
    // The width is measured at the floor size, not the current one, so the hint does not depend on
    // how far the label has already shrunk.
    const QFontMetrics metrics(smallest);
    return {metrics.horizontalAdvance(text()) + contentsMargins().left() + contentsMargins().right(),
            QLabel::minimumSizeHint().height()};
}

void ShrinkingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ShrinkingLabel::fit() {
    QFont fitted = font();
    const int room = contentsRect().width();
    int size = pixelSize_;
    // The loop measures sizes from pixelSize down to one above the floor. For sizes 17 and 10,
    // when nothing up to 11 fits, the loop ends at 10 without measuring it, and 10 is kept even if
    // the text is still too wide.
    for (; size > minimumPixelSize_; --size) {
        fitted.setPixelSize(size);
        if (QFontMetrics(fitted).horizontalAdvance(text()) <= room) break;
    }
    fitted.setPixelSize(size);
    // Skipping an unchanged font avoids a font change, and the relayout it triggers, on every
    // resize.
    if (fitted != font()) setFont(fitted);
}

}  // namespace zv::app
