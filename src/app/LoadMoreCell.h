#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QPainter;
class QRect;

namespace zv::app {

// The last row of a paged list: it says whether a further page can be loaded and turns a
// spinner while one loads. The list's delegate draws it with paint(); `changed` asks the
// list to redraw the row (each turn of the spinner too).
class LoadMoreCell final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHeight = 80;

    explicit LoadMoreCell(QObject* parent = nullptr);

    void setCanBeLoadMore(bool canBeLoadMore);
    bool canBeLoadMore() const { return canBeLoadMore_; }
    void startLoadMore();
    void stopLoadMore();
    bool isLoading() const { return spin_.isActive(); }

    // What the row says now.
    QString text() const;
    void paint(QPainter& painter, const QRect& rect) const;

signals:
    void changed();

private:
    bool canBeLoadMore_ = false;
    QTimer spin_;
    int step_ = 0;
};

}  // namespace zv::app
