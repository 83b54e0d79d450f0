/*
 * Fetches one picture through its own adapter and decodes the answer body into downloadImage_. The
 * isStart_ flag blocks a second start until the answer arrives or stopDownloadImage clears it.
 */
#include "webclient/ZVImageDownloader.h"

#include "webclient/ServiceAddress.h"

namespace zv::webclient {

ZVImageDownloader::ZVImageDownloader() { adapter_.setApiRequestDelegate(this); }

ZVImageDownloader::~ZVImageDownloader() {
    adapter_.cancelRequest();
    adapter_.setApiRequestDelegate(nullptr);
}

void ZVImageDownloader::startDownloadImage() {
    if (imageUrl_.empty() || downloadImage_ || isStart_) return;
    std::string url = imageUrl_;
    // The test looks for "http" anywhere in the address, so "/img/a.jpg" gets the service base
    // address put in front of it.
    if (url.find("http") == std::string::npos) url = ServiceAddress::baseAddress() + imageUrl_;
    adapter_.cancelRequest();
    isStart_ = true;
    adapter_.loadImageData(url);
}

void ZVImageDownloader::stopDownloadImage() {
    isStart_ = false;
    adapter_.cancelRequest();
}

void ZVImageDownloader::zvAPIRequestDidFinish(const std::string& data) {
    downloadImage_ = Picture::decode(data);
    isStart_ = false;
    if (delegate_) delegate_->downloadImageFinished(*this);
}

}  // namespace zv::webclient
