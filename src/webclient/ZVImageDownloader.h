#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "webclient/IndexPath.h"
#include "webclient/Picture.h"
#include "webclient/ZVAPIAdapter.h"

namespace zv::webclient {

class ZVImageDownloader;

class ZVImageDownloaderDelegate {
public:
    virtual ~ZVImageDownloaderDelegate() = default;
    virtual void downloadImageFinished(ZVImageDownloader& downloader) = 0;
};

// Downloads one picture (a member's photo, a status picture) for one row of a list.
// Main thread only.
class ZVImageDownloader final : private ZVAPIRequestDelegate {
public:
    ZVImageDownloader();
    ~ZVImageDownloader() override;
    ZVImageDownloader(const ZVImageDownloader&) = delete;
    ZVImageDownloader& operator=(const ZVImageDownloader&) = delete;

    const std::optional<IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<IndexPath> indexPath) { indexPath_ = indexPath; }
    const std::shared_ptr<const Picture>& downloadImage() const { return downloadImage_; }
    void setDownloadImage(std::shared_ptr<const Picture> picture) { downloadImage_ = std::move(picture); }
    ZVImageDownloaderDelegate* delegate() const { return delegate_; }
    void setDelegate(ZVImageDownloaderDelegate* delegate) { delegate_ = delegate; }
    const std::string& imageUrl() const { return imageUrl_; }
    void setImageUrl(std::string url) { imageUrl_ = std::move(url); }
    bool isStart() const { return isStart_; }
    std::int32_t downloadTag() const { return downloadTag_; }
    void setDownloadTag(std::int32_t tag) { downloadTag_ = tag; }

    // Starts only when there is an address, no picture yet and no download running. An
    // address without "http" is taken relative to the service.
    void startDownloadImage();
    void stopDownloadImage();

private:
    void zvAPIRequestDidFinish(const std::string& data) override;

    ZVAPIAdapter adapter_;
    std::optional<IndexPath> indexPath_;
    std::shared_ptr<const Picture> downloadImage_;
    ZVImageDownloaderDelegate* delegate_ = nullptr;
    std::string imageUrl_;
    bool isStart_ = false;
    std::int32_t downloadTag_ = 0;
};

}  // namespace zv::webclient
