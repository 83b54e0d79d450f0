#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>

#include <string>
#include <unordered_set>
#include <vector>

#include "app/MessageRow.h"

namespace zv::app {

class LoadMoreCell;

// The rows of a message list and, as its last row, the load-more row. Pictures are kept by
// their address, so a row finds its photo whatever position it has moved to.
class MessageListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ThumbnailRole = Qt::UserRole + 1, IsLoadMoreRole, UnreadRole };

    explicit MessageListModel(LoadMoreCell& loadMoreCell, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The records' rows, replacing all or appending from `first` on.
    void setRows(const std::vector<MessageRow>& rows, bool replaced, std::size_t first);
    const MessageRow* row(int index) const;
    // The row of the record with this id, or -1.
    int rowOf(const std::string& id) const;
    int loadMoreRow() const { return static_cast<int>(rows_.size()); }
    LoadMoreCell& loadMoreCell() const { return loadMoreCell_; }

    // A picture arrived: every row showing this address is redrawn.
    void setPicture(const QString& url, const QPixmap& picture);
    bool hasPicture(const QString& url) const { return pictures_.contains(url); }
    // Rows the user has not seen before, marked until opened.
    void markUnread(const std::string& id);
    void markRead(int index);
    bool isUnread(int index) const;

private:
    LoadMoreCell& loadMoreCell_;
    std::vector<MessageRow> rows_;
    QHash<QString, QPixmap> pictures_;
    std::unordered_set<std::string> unread_;
};

}  // namespace zv::app
