#include "app/Spinner.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace zv::app {

// Draws one spinner frame as kSpokes rounded spokes around `centre`, each faded by its offset from
// `step`, leaving the painter's state as it was found.
void Spinner::draw(QPainter& painter, QPointF centre, double radius, int step, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    for (int i = 0; i < kSpokes; ++i) {
        QColor spoke(colour);
        // Alpha goes from 0.25 to 1.0 with the spoke's offset from `step`. With step 3, spoke 3
        // gives (3+12-3)%12 = 0, so alpha 0.25, and spoke 2 gives 11, so alpha 1.0.
        spoke.setAlphaF(0.25 + 0.75 * ((i + kSpokes - step) % kSpokes) / (kSpokes - 1.0));
        painter.setPen(QPen(spoke, std::max(2.0, radius / 4), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius / 2.0), QPointF(0, -radius));
        painter.rotate(-360.0 / kSpokes);
    }
    painter.restore();
}

}  // namespace zv::app
