/*
 * Paints one people-list row from its model roles and reports a fixed row height. A square photo
 * sits at the left, and three text lines are centred as one block beside it. The follow marks are
 * drawn right after the nickname, and the nickname's box is narrowed first so the marks always
 * fit. When the row has no photo yet, a resource icon is drawn in its place.
 */
#include "app/PeopleCell.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "app/AppResources.h"
#include "app/FollowMarks.h"

namespace zv::app {

namespace {
constexpr int kMargin = 5;
constexpr int kPictureSide = 60;
}  // namespace

void PeopleCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->fillRect(option.rect, option.palette.base());
    // A light translucent tint over the base colour marks the row that has keyboard focus.
    if (option.state & QStyle::State_HasFocus) painter->fillRect(option.rect, QColor(0, 0, 0, 18));
    // QRect's right edge is inclusive, so picture.right() is left + 64 and the text starts at left
    // + 74. A 320 px row at x 0 gives textWidth = 319 - 5 - 74 = 240.
    const QRect picture(option.rect.left() + kMargin, option.rect.top() + kMargin, kPictureSide, kPictureSide);
    const QPixmap photo = index.data(Qt::DecorationRole).value<QPixmap>();
    if (photo.isNull()) {
        AppResources::icon("me_icon").paint(painter, picture);
    } else {
        painter->drawPixmap(picture, photo);
    }

    QFont bold = option.font;
    bold.setPixelSize(13);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    const int textLeft = picture.right() + 2 * kMargin;
    const int textWidth = option.rect.right() - kMargin - textLeft;
    const QFontMetrics plainMetrics(plain);
    const int lineHeight = plainMetrics.height();
    // The three lines are centred as one block. With 16 px lines the block is 48 px high and
    // starts (70 - 48) / 2 = 11 px below the row top.
    const int top = option.rect.top() + (kRowHeight - 3 * lineHeight) / 2;

    // The marks follow the nickname, which gives way to them when the row is too narrow.
    const QStringList marks = index.data(MarksRole).toStringList();
    // Clamped at zero, so marks wider than the whole text area leave an empty nickname box instead
    // of a negative width.
    const int nickWidth = std::max(0, textWidth - FollowMarks::width(marks, option.font));
    const QFontMetrics boldMetrics(bold);
    painter->setPen(Qt::black);
    painter->setFont(bold);
    const QString nick = boldMetrics.elidedText(index.data(NickNameRole).toString(), Qt::ElideRight, nickWidth);
    painter->drawText(QRect(textLeft, top, nickWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, nick);
    // The marks start where the elided nickname actually ends, not at the right edge of its box.
    // They are centred vertically on the first line.
    FollowMarks::paint(*painter, marks, option.font, textLeft + boldMetrics.horizontalAdvance(nick),
                       top + lineHeight / 2);

    painter->setFont(plain);
    painter->setPen(Qt::gray);
    const QString lastLogin = index.data(LastLoginRole).toString();
    // The last-login box is exactly as wide as its text, so this line is never elided.
    painter->drawText(QRect(textLeft, top + lineHeight, plainMetrics.horizontalAdvance(lastLogin), lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, lastLogin);
    painter->setPen(Qt::black);
    painter->drawText(QRect(textLeft, top + 2 * lineHeight, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(SexRole).toString());

    painter->setPen(QColor(0xdd, 0xdd, 0xdd));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize PeopleCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

}  // namespace zv::app
