/*
 * Keeps one downloader per list row, keyed by section and row, plus a picture cache keyed by
 * address. Downloads fill the cache, and a cache hit skips the download. Rows are registered
 * through startDownloadImage. After that, checkDownloadVisibleIndexPaths runs only the rows on
 * screen and stops the rest. Each finished download updates the cache before this manager's
 * delegate is told, so the delegate can already read the picture through getImageAtIndexPath.
 */
#include "webclient/ZVImageListDownloaderManager.h"

#include <algorithm>
#include <cstdio>

namespace zv::webclient {

ZVImageListDownloaderManager::~ZVImageListDownloaderManager() { stopDownloadAllImages(); }

std::string ZVImageListDownloaderManager::keyForIndexPath(const IndexPath& indexPath) {
    char key[64];
    // Row 3 of section 1 gives "section=1&row=3", so distinct rows never share a map entry.
    std::snprintf(key, sizeof key, "section=%d&row=%d", indexPath.section, indexPath.row);
    return key;
}

void ZVImageListDownloaderManager::startDownloadImage(const std::string& url,
                                                      const std::optional<IndexPath>& indexPath) {
    // Without both an address and a row, nothing is registered or started.
    if (url.empty() || !indexPath) return;
    // The first use of a row creates an empty map slot, which is filled just below.
    auto& downloader = downloaders_[keyForIndexPath(*indexPath)];
    if (!downloader) downloader = std::make_unique<ZVImageDownloader>();
    // A row that now shows another address must not keep the picture of the old one.
    if (downloader->imageUrl() != url) {
        downloader->stopDownloadImage();
        downloader->setDownloadImage(nullptr);
    }
    downloader->setIndexPath(indexPath);
    downloader->setImageUrl(url);
    downloader->setDelegate(this);
    downloader->setDownloadTag(downloadItemTag_);
    // A cached picture is handed over without any request. The downloader's own guard would also
    // refuse to start once it holds a picture.
    if (auto cached = cacheImagesDic_.find(url)) {
        downloader->setDownloadImage(std::move(cached));
    } else {
        downloader->startDownloadImage();
    }
}

void ZVImageListDownloaderManager::stopDownloadImage(const std::string& url,
                                                     const std::optional<IndexPath>& indexPath) {
    if (url.empty() || !indexPath) return;
    const auto found = downloaders_.find(keyForIndexPath(*indexPath));
    if (found != downloaders_.end()) found->second->stopDownloadImage();
}

void ZVImageListDownloaderManager::stopDownloadAllImages() {
    for (auto& [key, downloader] : downloaders_) downloader->stopDownloadImage();
}

void ZVImageListDownloaderManager::checkDownloadVisibleIndexPaths(const std::vector<IndexPath>& visible) {
    // An empty visible list changes nothing, rather than stopping every row.
    if (visible.empty()) return;
    std::vector<std::string> keys;
    for (const IndexPath& indexPath : visible) keys.push_back(keyForIndexPath(indexPath));
    for (auto& [key, downloader] : downloaders_) {
        // Visible rows are started; that does nothing for a row that already has its picture or is
        // running. Every other row is stopped.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            downloader->startDownloadImage();
        } else {
            downloader->stopDownloadImage();
        }
    }
}

std::shared_ptr<const Picture> ZVImageListDownloaderManager::getImageAtIndexPath(const IndexPath& indexPath) const {
    const auto found = downloaders_.find(keyForIndexPath(indexPath));
    // Unknown rows give null, as do rows whose download has not produced a picture.
    return found == downloaders_.end() ? nullptr : found->second->downloadImage();
}

void ZVImageListDownloaderManager::clearAllCacheData() {
    // Safe from inside a finished download's callback too: a downloader and its adapter
    // touch nothing of theirs after calling out.
    downloaders_.clear();
    cacheImagesDic_.clear();
}

void ZVImageListDownloaderManager::downloadImageFinished(ZVImageDownloader& downloader) {
    // A download that gave no picture removes any cache entry for that address, so the next row
    // asking for it downloads again.
    if (downloader.downloadImage()) {
        cacheImagesDic_.insert(downloader.imageUrl(), downloader.downloadImage());
    } else {
        cacheImagesDic_.erase(downloader.imageUrl());
    }
    if (delegate_) delegate_->downloadFinishWithItem(downloader);
}

}  // namespace zv::webclient
