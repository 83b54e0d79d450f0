#pragma once

#include <QImage>

namespace zv::app {

// An 8-bit grey-scale image running from black on its top row towards white at its
// bottom edge: a fade mask. A null image when either side is not positive.
QImage AEViewCreateGradientImage(int width, int height);

}  // namespace zv::app
