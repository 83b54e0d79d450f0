#pragma once

#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "webclient/ZVAPIRequestDelegate.h"

namespace zv::webclient::testing {

// Alerts as the user would have seen them.
class RecordedAlerts final : public platform::AlertPresenter {
public:
    void showAlert(const platform::Alert& alert) override { shown.push_back(alert); }
    std::vector<platform::Alert> shown;
};

// Records what the adapter hands its delegate.
class RecordingRequestDelegate : public ZVAPIRequestDelegate {
public:
    void zvAPIRequestDidFinish(const std::string& data) override { finished.push_back(data); }
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override { failed.push_back(error); }
    std::size_t calls() const { return finished.size() + failed.size(); }
    std::vector<std::string> finished;
    std::vector<platform::HttpError> failed;
};

}  // namespace zv::webclient::testing
