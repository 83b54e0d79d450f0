#include "app/PicturePixmap.h"

#include <QImage>

namespace zv::app {

QPixmap toPixmap(const webclient::Picture& picture) {
    const QImage image(picture.pixels().data(), picture.width(), picture.height(), picture.width() * 4,
                       QImage::Format_RGBA8888);
    // The image only borrows the picture's pixels.
    return QPixmap::fromImage(image.copy());
}

}  // namespace zv::app
