/*
 * Ties a list view's visible rows to image downloads. visibleRows finds the on-screen range by
 * hit-testing the viewport just inside its top and bottom edges. startVisiblePhotos passes that
 * range to the manager and starts downloads for rows that have an address but no picture yet.
 * setArrivedPhoto writes a finished image into every matching row.
 */
#include "app/ListPhotos.h"

#include <QAbstractItemView>
#include <QStandardItemModel>

#include "app/PicturePixmap.h"

namespace zv::app {

std::vector<webclient::IndexPath> visibleRows(const QAbstractItemView& view, int dataRows) {
    std::vector<webclient::IndexPath> visible;
    if (!view.isVisible() || dataRows <= 0) return visible;
    // A point one pixel inside the viewport's top-left corner; blank space there or a row past the
    // data rows yields nothing.
    const QModelIndex first = view.indexAt(QPoint(1, 1));
    if (!first.isValid() || first.row() >= dataRows) return visible;
    const QModelIndex last = view.indexAt(QPoint(1, view.viewport()->height() - 1));
    // When the bottom probe hits blank space or a non-data row, the range runs to the last data
    // row, e.g. with 10 data rows, a first row of 3 and a probe that lands on row 12, rows 3 to 9
    // are returned.
    const int lastRow = last.isValid() && last.row() < dataRows ? last.row() : dataRows - 1;
    // Every path uses section 0.
    for (int row = first.row(); row <= lastRow; ++row) visible.push_back({0, row});
    return visible;
}

void startVisiblePhotos(webclient::ZVImageListDownloaderManager& downloads, const QAbstractItemView& view,
                        const QStandardItemModel& model, int dataRows, int urlRole) {
    const std::vector<webclient::IndexPath> visible = visibleRows(view, dataRows);
    if (visible.empty()) return;
    downloads.checkDownloadVisibleIndexPaths(visible);
    for (const webclient::IndexPath& path : visible) {
        const QModelIndex index = model.index(path.row, 0);
        const std::string url = index.data(urlRole).toString().toStdString();
        // Rows with no address, or that already show a decoration, start no download.
        if (url.empty() || !index.data(Qt::DecorationRole).isNull()) continue;
        downloads.startDownloadImage(url, path);
    }
}

void setArrivedPhoto(QStandardItemModel& model, int dataRows, int urlRole, webclient::ZVImageDownloader& item) {
    // A finished item without an image or without an address changes nothing.
    if (!item.downloadImage() || item.imageUrl().empty()) return;
    const QPixmap photo = toPixmap(*item.downloadImage());
    const QString url = QString::fromStdString(item.imageUrl());
    for (int row = 0; row < dataRows; ++row) {
        QStandardItem* entry = model.item(row);
        // Each of the first dataRows rows must have an item; every row with the same address gets
        // the photo.
        if (entry->data(urlRole).toString() == url) entry->setData(photo, Qt::DecorationRole);
    }
}

}  // namespace zv::app
