/*
 * Turns the service's two relation flags into short tag texts, then measures and draws those tags
 * as rounded pills after a nickname. width() and paint() use the same font, gap, padding and
 * height, so the space a row reserves with width() is exactly what paint() fills.
 */
#include "app/FollowMarks.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "app/AppResources.h"

namespace zv::app::FollowMarks {

namespace {
constexpr int kFontPixels = 11;
constexpr int kPadding = 6;
constexpr int kGap = 6;
constexpr int kHeight = 18;
const QColor kFill(0xfc, 0xe8, 0xe6);
const QColor kInk(0xb3, 0x26, 0x1e);

// Takes the row font by value and changes only size and weight, so the tags keep the row's family.
QFont pillFont(QFont font) {
    font.setPixelSize(kFontPixels);
    font.setBold(false);
    return font;
}
}  // namespace

QStringList texts(const std::optional<std::string>& youFollow, const std::optional<std::string>& followsYou) {
    QStringList marks;
    if (youFollow == "True") marks << AppResources::text("FOLLOW_MARK_YOU_FOLLOW");
    if (followsYou == "True") marks << AppResources::text("FOLLOW_MARK_FOLLOWS_YOU");
    return marks;
}

int width(const QStringList& marks, const QFont& base) {
    const QFontMetrics metrics(pillFont(base));
    int total = 0;
    // Each pill adds the gap before it, its text advance and padding on both sides; a 40 px text
    // gives 6 + 40 + 12 = 58, and two such tags give 116.
    for (const QString& mark : marks) total += kGap + metrics.horizontalAdvance(mark) + 2 * kPadding;
    return total;
}

void paint(QPainter& painter, const QStringList& marks, const QFont& base, int left, int centreY) {
    if (marks.isEmpty()) return;
    // Font, pen and antialiasing are restored afterwards so they do not leak into the rest of the
    // row.
    painter.save();
    const QFont font = pillFont(base);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font);
    for (const QString& mark : marks) {
        left += kGap;
        const QRect pill(left, centreY - kHeight / 2, metrics.horizontalAdvance(mark) + 2 * kPadding, kHeight);
        QPainterPath shape;
        shape.addRoundedRect(pill, kHeight / 2.0, kHeight / 2.0);
        painter.fillPath(shape, kFill);
        painter.setPen(kInk);
        painter.drawText(pill, Qt::AlignCenter, mark);
        // QRect::right() is left + width - 1, so the next gap starts on the pixel just after this
        // pill.
        left = pill.right() + 1;
    }
    painter.restore();
}

}  // namespace zv::app::FollowMarks
