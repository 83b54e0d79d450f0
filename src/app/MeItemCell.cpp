/*
 * Paints each profile row by hand: background, separator, title, wrapped value, disclosure arrow
 * and focus ring. sizeHint measures the value with the same 14-pixel font, the same flags and the
 * same valueRect as paint, so the height it reports fits what paint draws.
 */
#include "app/MeItemCell.h"

#include <QAbstractItemView>
#include <QPainter>

#include "app/AppResources.h"

namespace zv::app {
namespace {

constexpr int kPadding = 12;
constexpr int kArrow = 16;
// Shared by paint and sizeHint so wrapping is measured the way it is drawn.
constexpr int kTextFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

QRect MeItemCell::valueRect(const QRect& row) {
    // The title column takes at least 90 px or two fifths of the row. A 320-pixel row gives 128,
    // and a value box 320 - 128 - 12 - 16 - 6 = 158 px wide and 20 px shorter than the row.
    const int titleWidth = std::max(90, row.width() * 2 / 5);
    return QRect(row.left() + titleWidth, row.top() + 10, row.width() - titleWidth - kPadding - kArrow - 6,
                 row.height() - 20);
}

void MeItemCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // A light blue tint marks selection; other rows are white.
    painter->fillRect(row, selected ? QColor("#e8eef8") : QColor("#ffffff"));
    painter->setPen(QColor("#e2e2e6"));
    // The separator is inset on the left by the padding and runs to the right edge.
    painter->drawLine(row.bottomLeft() + QPoint(kPadding, 0), row.bottomRight());

    QFont title = option.font;
    title.setPixelSize(15);
    painter->setFont(title);
    painter->setPen(QColor("#1c1c1e"));
    painter->drawText(QRect(row.left() + kPadding, row.top(), row.width() / 2, row.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(CaseTitleRole).toString());

    QFont value = option.font;
    value.setPixelSize(14);
    painter->setFont(value);
    painter->setPen(QColor("#5a5a60"));
    painter->drawText(valueRect(row), kTextFlags, index.data(CaseValueRole).toString());

    const QPixmap arrow = AppResources::icon("access_arrow").pixmap(kArrow, kArrow);
    // The arrow is vertically centred, near the right edge inside the padding.
    painter->drawPixmap(row.right() - kPadding - kArrow + 4, row.center().y() - kArrow / 2, arrow);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(QColor("#4a9ae8"), 2));
        painter->setBrush(Qt::NoBrush);
        // The focus ring is drawn last, over everything else.
        painter->drawRect(row.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

QSize MeItemCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Wrapped to the list's width, which the row will take.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    // When the delegate's parent is not a view, the option's width is used, but never less than
    // 320.
    const int width = view ? view->viewport()->width() : std::max(option.rect.width(), 320);
    QFont value = option.font;
    value.setPixelSize(14);
    // The 1000-pixel height only keeps the measurement from being cut off.
    const QRect box = valueRect(QRect(0, 0, width, 1000));
    const QRect text = QFontMetrics(value).boundingRect(QRect(0, 0, box.width(), 1000), kTextFlags,
                                                        index.data(CaseValueRole).toString());
    // For example, two wrapped lines of 17 px give 34 + 20 = 54, above the 45-pixel minimum.
    return QSize(width, std::max(kMinimumHeight, text.height() + 20));
}

}  // namespace zv::app
