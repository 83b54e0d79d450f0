/*
 * Shows a picture over the whole window and animates it from a thumbnail to the downloaded
 * full-size image. The constructor shows the thumbnail at up to twice its size and starts a
 * spinner timer. open then asks the downloader for the full picture. When downloadFinishWithItem
 * arrives, the spinner stops and expend_ animates shown_ from the thumbnail's rect to the fitted
 * rect of the new picture. paintEvent draws whatever shown_ currently holds.
 */
#include "app/OriginContentImageView.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include "app/AppResources.h"
#include "app/Spinner.h"

namespace zv::app {

namespace {
constexpr int kMargin = 12;
constexpr int kExpendMs = 250;
}  // namespace

QString OriginContentImageView::originUrl(const QString& thumbnailUrl) {
    QString url = thumbnailUrl;
    // Every "_t." in the address becomes ".", for example "a_t.jpg" gives "a.jpg"; an address
    // without "_t." comes back unchanged.
    return url.replace("_t.", ".");
}

OriginContentImageView* OriginContentImageView::open(QWidget* window, const QPixmap& thumbnail, const QString& thumbnailUrl) {
    auto* view = new OriginContentImageView(window, thumbnail);
    // The view is already shown when the download starts, so the spinner appears at once.
    view->downloader_.startDownloadImage(originUrl(thumbnailUrl).toStdString(), webclient::IndexPath{0, 0});
    return view;
}

OriginContentImageView::OriginContentImageView(QWidget* window, const QPixmap& thumbnail)
    : QWidget(window), picture_(thumbnail) {
    setObjectName("OriginContentImageView");
    // close() deletes the view, so whatever open returns is invalid after any tap or key.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(AppResources::text("PICTURE_VIEWER"));
    setGeometry(window->rect());
    window->installEventFilter(this);
    downloader_.setDelegate(this);
    // The thumbnail, enlarged to twice its size at most, while the full picture loads.
    if (!picture_.isNull()) {
        const QSizeF room = QSizeF(size()) - QSizeF(2 * kMargin, 2 * kMargin);
        QSizeF enlarged = picture_.deviceIndependentSize() * 2;
        // The doubled size is shrunk only when it overflows the room. A 100×80 thumbnail in a
        // 300×200 window has 276×176 of room, so it stays at 200×160.
        if (enlarged.width() > room.width() || enlarged.height() > room.height()) enlarged.scale(room, Qt::KeepAspectRatio);
        shown_ = QRectF(QPointF(), enlarged);
        shown_.moveCenter(QRectF(rect()).center());
    }
    spin_.setInterval(Spinner::kStepMs);
    connect(&spin_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % Spinner::kSpokes;
        update();
    });
    spin_.start();
    expend_.setObjectName("expend");
    expend_.setDuration(kExpendMs);
    connect(&expend_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toRectF();
        update();
    });
    QWidget::show();
    raise();
    setFocus();
}

OriginContentImageView::~OriginContentImageView() {
    // Clearing the delegate first and then stopping the downloads keeps a late answer from
    // reaching the view as it is destroyed.
    downloader_.setDelegate(nullptr);
    downloader_.stopDownloadAllImages();
}

// Scales a picture down to the window less the margins, keeping its aspect ratio; a smaller
// picture keeps its own size. A null picture gives an empty rect.
QRectF OriginContentImageView::fitted(const QPixmap& picture) const {
    if (picture.isNull()) return {};
    const QSizeF room = QSizeF(size()) - QSizeF(2 * kMargin, 2 * kMargin);
    QSizeF size = picture.deviceIndependentSize();
    if (size.width() > room.width() || size.height() > room.height()) size.scale(room, Qt::KeepAspectRatio);
    QRectF area(QPointF(), size);
    area.moveCenter(QRectF(rect()).center());
    return area;
}

void OriginContentImageView::downloadFinishWithItem(webclient::ZVImageDownloader& item) {
    spin_.stop();
    const auto picture = item.downloadImage();
    // A failed download still stops the spinner, and the thumbnail stays on screen.
    if (!picture) {
        update();
        return;
    }
    // The QImage reads straight from the download's buffer, stored as RGBA with 4 bytes per pixel;
    // copy() gives the pixmap pixels of its own.
    const QImage image(picture->pixels().data(), picture->width(), picture->height(), picture->width() * 4,
                       QImage::Format_RGBA8888);
    picture_ = QPixmap::fromImage(image.copy());
    // Without a thumbnail, shown_ is empty, so the picture grows from a 1×1 rect at the window's
    // centre.
    expend_.setStartValue(shown_.isEmpty() ? QRectF(QRectF(rect()).center(), QSizeF(1, 1)) : shown_);
    expend_.setEndValue(fitted(picture_));
    expend_.start();
}

void OriginContentImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 220));
    if (!picture_.isNull()) painter.drawPixmap(shown_, picture_, QRectF(picture_.rect()));
    if (spin_.isActive()) Spinner::draw(painter, QRectF(rect()).center(), 14, step_, Qt::white);
}

void OriginContentImageView::mouseReleaseEvent(QMouseEvent*) { close(); }

void OriginContentImageView::keyPressEvent(QKeyEvent*) { close(); }

bool OriginContentImageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // A resize stops the animation and snaps shown_ to the current picture's fitted rect.
        // While loading, that is the thumbnail at its own size, no longer doubled.
        setGeometry(parentWidget()->rect());
        expend_.stop();
        shown_ = fitted(picture_);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zv::app
