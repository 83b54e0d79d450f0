/*
 * Test doubles for the alert presenter and the two delegate interfaces. Each stores every call in
 * public vectors, so tests can count calls with calls() and inspect what arrived.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "webclient/ZVAPIRequestDelegate.h"
#include "webclient/ZelvanDelegate.h"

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

// Records what a manager reports.
class RecordingZelvanDelegate : public ZelvanDelegate {
public:
    void zelvanActionDidFinishWithResult(const ZelvanResult& result) override { finished.push_back(result); }
    void zelvanActionDidFailWithResult(const platform::HttpError* error) override {
        // The error pointer may be null; that case is kept as an empty optional, so calls() still
        // counts it.
        failed.push_back(error ? std::optional<platform::HttpError>(*error) : std::nullopt);
    }
    std::size_t calls() const { return finished.size() + failed.size(); }
    template <class T>
    const T& last() const {
        // std::get picks alternative T of the newest result, so the caller must know a result
        // exists and which type it holds.
        return std::get<T>(finished.back());
    }
    std::vector<ZelvanResult> finished;
    std::vector<std::optional<platform::HttpError>> failed;
};

}  // namespace zv::webclient::testing
