#pragma once

#include <QPixmap>

#include "webclient/Picture.h"

namespace zv::app {

// A downloaded picture as the screens draw it.
QPixmap toPixmap(const webclient::Picture& picture);

}  // namespace zv::app
