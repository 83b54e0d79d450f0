#pragma once

#include <QPixmap>
#include <QRectF>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include "webclient/ZVImageListDownloaderManager.h"

namespace zv::app {

// A status picture in full size, over the whole window: the thumbnail enlarged with a
// spinner while the full picture loads, which then grows into place. Any tap or key
// closes it.
class OriginContentImageView final : public QWidget, private webclient::ZVImageListDownloaderManagerDelegate {
    Q_OBJECT
public:
    // Opens over `window`; the view deletes itself when closed.
    static OriginContentImageView* open(QWidget* window, const QPixmap& thumbnail, const QString& thumbnailUrl);
    // The full picture's address: the thumbnail's with "_t." made ".".
    static QString originUrl(const QString& thumbnailUrl);

    ~OriginContentImageView() override;
    bool isLoading() const { return spin_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OriginContentImageView(QWidget* window, const QPixmap& thumbnail);
    void downloadFinishWithItem(webclient::ZVImageDownloader& item) override;
    QRectF fitted(const QPixmap& picture) const;

    QPixmap picture_;
    QRectF shown_;
    QTimer spin_;
    int step_ = 0;
    QVariantAnimation expend_;
    webclient::ZVImageListDownloaderManager downloader_;
};

}  // namespace zv::app
