#pragma once

#include "data/Value.h"
#include "platform/RunLoop.h"

namespace zv::data {

// The totals of one day's activity records; built for the charts, never stored.
struct ADByDay {
    Date caseDate = platform::RunLoop::currentTime();  // the day it stands for
    double stepsCounts = 0;
    double calorie = 0;   // 0.1 kcal
    double distance = 0;  // decimetres
};

}  // namespace zv::data
