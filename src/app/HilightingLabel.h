#pragma once

#include <QImage>
#include <QLabel>

namespace zv::app {

// The large figure of the top row: right-aligned on a clear background with a white shadow
// one pixel above, and its mirror image that fades out below it.
class HilightingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit HilightingLabel(QWidget* parent = nullptr);

    static QSize preferredViewSize() { return {256, 256}; }

    // The label drawn upside down and cut to the given height, opaque at the top and fading
    // to nothing at the bottom; a null image when the label or the height is empty.
    QImage reflectedImageRepresentationWithHeight(int height) const;
};

}  // namespace zv::app
