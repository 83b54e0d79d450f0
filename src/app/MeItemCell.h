#pragma once

#include <QStyledItemDelegate>

namespace zv::app {

// A row of the own profile's fields: the field's title on the left, its value beside it,
// wrapped over as many lines as it needs. Rows are at least 45 px high.
class MeItemCell final : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { CaseTitleRole = Qt::UserRole + 1, CaseValueRole };
    static constexpr int kMinimumHeight = 45;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static QRect valueRect(const QRect& row);
};

}  // namespace zv::app
