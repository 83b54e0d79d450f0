#pragma once

#include <vector>

#include "webclient/ZVImageListDownloaderManager.h"

class QAbstractItemView;
class QStandardItemModel;

namespace zv::app {

// The rows among the first `dataRows` of `view` that are on screen, as the picture downloads
// name them; empty when none is.
std::vector<webclient::IndexPath> visibleRows(const QAbstractItemView& view, int dataRows);

// For lists whose rows keep their photo's address under `urlRole` and the photo itself as
// the decoration: the photos of the visible rows still missing are asked for, the others
// paused.
void startVisiblePhotos(webclient::ZVImageListDownloaderManager& downloads, const QAbstractItemView& view,
                        const QStandardItemModel& model, int dataRows, int urlRole);

// A photo that arrived goes to every row showing its address, whichever row asked.
void setArrivedPhoto(QStandardItemModel& model, int dataRows, int urlRole, webclient::ZVImageDownloader& item);

}  // namespace zv::app
