#include "app/AEViewCreateGradientImage.h"

#include <cmath>
#include <cstring>

namespace zv::app {

QImage AEViewCreateGradientImage(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    for (int y = 0; y < height; ++y) {
        // Row y samples the gradient at its top edge, so the first row is black and white
        // is reached only at y = height, just below the image.
        const auto grey = static_cast<unsigned char>(std::lround(255.0 * y / height));
        std::memset(image.scanLine(y), grey, static_cast<std::size_t>(width));
    }
    return image;
}

}  // namespace zv::app
