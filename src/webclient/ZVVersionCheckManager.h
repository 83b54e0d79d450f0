#pragma once

#include <memory>
#include <string>

#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZVXMLParser.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::webclient {

// Fetches the version file from the service and hands over its items unchanged; the
// application decides whether to offer an update. Main thread only.
class ZVVersionCheckManager final : private ZVAPIRequestDelegate, private ZVXMLParserDelegate {
public:
    static constexpr const char* kVersionFilePath = "/media/app/iphone/version.xml";

    ZVVersionCheckManager() = default;
    ~ZVVersionCheckManager() override;
    ZVVersionCheckManager(const ZVVersionCheckManager&) = delete;
    ZVVersionCheckManager& operator=(const ZVVersionCheckManager&) = delete;

    ZelvanDelegate* delegate() const { return delegate_; }
    void setDelegate(ZelvanDelegate* delegate) { delegate_ = delegate; }

    void checkVersion();

private:
    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;
    void parseXMLDidFinish(ParsedList& list) override;

    std::unique_ptr<ZVAPIAdapter> adapter_;
    ZelvanDelegate* delegate_ = nullptr;
    std::unique_ptr<ZVXMLParser> parser_;
};

}  // namespace zv::webclient
