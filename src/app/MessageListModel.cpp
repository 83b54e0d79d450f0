/*
 * Presents message rows to a Qt list view, with one extra last row for load-more whose text comes
 * from the LoadMoreCell the model holds by reference, so that cell must outlive the model. Rows,
 * downloaded pictures keyed by address, and unread ids are kept apart, and data() looks each one
 * up per role. setRows either resets the whole list or appends its tail, while setPicture and
 * markRead emit dataChanged only for the rows they touch.
 */
#include "app/MessageListModel.h"

#include "app/LoadMoreCell.h"

namespace zv::app {

MessageListModel::MessageListModel(LoadMoreCell& loadMoreCell, QObject* parent)
    : QAbstractListModel(parent), loadMoreCell_(loadMoreCell) {
    // The load-more row is redrawn alone; its index, rows_.size(), is valid because rowCount
    // counts that extra row.
    connect(&loadMoreCell_, &LoadMoreCell::changed, this, [this] {
        const QModelIndex last = index(loadMoreRow());
        emit dataChanged(last, last);
    });
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    // One row more than the records, so an empty list still shows the load-more row.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size()) + 1;
}

const MessageRow* MessageListModel::row(int index) const {
    // Null for the load-more row and any index out of range; callers use this to tell the
    // load-more row from a record.
    return index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(index)] : nullptr;
}

int MessageListModel::rowOf(const std::string& id) const {
    // Linear search; the first row with the id wins.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Answered before the row lookup, because the load-more row has no entry.
    if (role == IsLoadMoreRole) return index.row() == loadMoreRow();
    const MessageRow* entry = row(index.row());
    if (!entry) {
        // The load-more row answers only display and accessible text.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return loadMoreCell_.text();
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return entry->text;
        case Qt::AccessibleTextRole:
            return QStringList{entry->nickName, entry->time, entry->text}.join(", ");
        case Qt::DecorationRole:
            return pictures_.value(entry->photoUrl);
        case ThumbnailRole:
            // No thumbnail gives an invalid QVariant; a thumbnail not yet downloaded gives the
            // null pixmap QHash::value returns for a missing key.
            return entry->thumbnailUrl.isEmpty() ? QVariant() : QVariant(pictures_.value(entry->thumbnailUrl));
        case UnreadRole:
            return unread_.contains(entry->id);
        default:
            return {};
    }
}

// `first` indexes into `rows`, the whole list, not just the new part. The append path assumes
// rows_ already holds exactly the first `first` entries: with 20 shown, rows of 40 and first 20,
// rows 20 to 39 are inserted.
void MessageListModel::setRows(const std::vector<MessageRow>& rows, bool replaced, std::size_t first) {
    if (replaced) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    // Nothing new to append, so no insert signal is sent.
    if (first >= rows.size()) return;
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end());
    endInsertRows();
}

void MessageListModel::setPicture(const QString& url, const QPixmap& picture) {
    if (url.isEmpty()) return;
    // Stored even when no row uses it yet, so hasPicture stops a second download and rows added
    // later find it.
    pictures_.insert(url, picture);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // One address may be a row's photo and its thumbnail at once; the row is signalled once
        // either way.
        if (rows_[i].photoUrl != url && rows_[i].thumbnailUrl != url) continue;
        const QModelIndex changed = index(static_cast<int>(i));
        // A thumbnail changes the row's height as well as its drawing.
        emit dataChanged(changed, changed);
    }
}

void MessageListModel::markUnread(const std::string& id) {
    // Rows without an id (read as empty) are never marked.
    if (!id.empty()) unread_.insert(id);
}

bool MessageListModel::isUnread(int index) const {
    const MessageRow* entry = row(index);
    return entry && unread_.contains(entry->id);
}

void MessageListModel::markRead(int index) {
    const MessageRow* entry = row(index);
    // The signal is sent only when a mark was actually removed.
    if (!entry || unread_.erase(entry->id) == 0) return;
    emit dataChanged(this->index(index), this->index(index));
}

}  // namespace zv::app
