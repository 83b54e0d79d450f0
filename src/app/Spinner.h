#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace zv::app {

// The turning spinner of busy screens and rows: twelve spokes, the brightest at `step`.
// Its owner advances `step` on a timer and redraws.
struct Spinner {
    static constexpr int kSpokes = 12;
    static constexpr int kStepMs = 80;

    static void draw(QPainter& painter, QPointF centre, double radius, int step, const QColor& colour);
};

}  // namespace zv::app
