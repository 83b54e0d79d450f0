#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "webclient/PictureCache.h"
#include "webclient/ZVImageDownloader.h"

namespace zv::webclient {

class ZVImageListDownloaderManagerDelegate {
public:
    virtual ~ZVImageListDownloaderManagerDelegate() = default;
    virtual void downloadFinishWithItem(ZVImageDownloader& item) = 0;
};

// The pictures of a list screen: one downloader per row, downloads only for the rows on
// screen, and the pictures kept by address (within a memory bound) so rows that share an
// address share one download. Main thread only.
class ZVImageListDownloaderManager final : private ZVImageDownloaderDelegate {
public:
    ZVImageListDownloaderManager() = default;
    ~ZVImageListDownloaderManager() override;
    ZVImageListDownloaderManager(const ZVImageListDownloaderManager&) = delete;
    ZVImageListDownloaderManager& operator=(const ZVImageListDownloaderManager&) = delete;

    std::int32_t downloadItemTag() const { return downloadItemTag_; }
    void setDownloadItemTag(std::int32_t tag) { downloadItemTag_ = tag; }
    ZVImageListDownloaderManagerDelegate* delegate() const { return delegate_; }
    void setDelegate(ZVImageListDownloaderManagerDelegate* delegate) { delegate_ = delegate; }
    PictureCache& cacheImagesDic() { return cacheImagesDic_; }

    void startDownloadImage(const std::string& url, const std::optional<IndexPath>& indexPath);
    void stopDownloadImage(const std::string& url, const std::optional<IndexPath>& indexPath);
    void stopDownloadAllImages();
    void checkDownloadVisibleIndexPaths(const std::vector<IndexPath>& visible);
    std::shared_ptr<const Picture> getImageAtIndexPath(const IndexPath& indexPath) const;
    static std::string keyForIndexPath(const IndexPath& indexPath);
    void clearAllCacheData();

private:
    void downloadImageFinished(ZVImageDownloader& downloader) override;

    std::int32_t downloadItemTag_ = 0;
    ZVImageListDownloaderManagerDelegate* delegate_ = nullptr;
    PictureCache cacheImagesDic_;
    std::map<std::string, std::unique_ptr<ZVImageDownloader>> downloaders_;
};

}  // namespace zv::webclient
