#pragma once

#include <QString>

#include "app/AppResources.h"

namespace zv::app {

// A number followed by its unit, spaced as the user's language writes it ("175 cm", "175厘米").
inline QString withUnit(const QString& number, const QString& unit) {
    return unit.isEmpty() ? number : number + AppResources::text("NUMBER_UNIT_SEPARATOR") + unit;
}

}  // namespace zv::app
