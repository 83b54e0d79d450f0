#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Alerts.h"
#include "platform/CurlHttpTransport.h"
#include "platform/Log.h"
#include "platform/SystemRunLoop.h"
#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::tool {

// What a command that talks to the web service needs around the web client: a real-time
// main run loop to wait on, an HTTP transport of its own, the diagnostic log kept off the
// terminal (it echoes whole answers), and the client's alerts caught, so that every way a
// request can end becomes either its answer or one exception that says why:
//
//   the service cannot be reached, or its answer is no answer   EnvironmentError (exit 1)
//   the service refused and said why (its err detail)           RefusalError (exit 2)
class ServiceSession final : private platform::AlertPresenter {
public:
    ServiceSession();
    ~ServiceSession() override;
    ServiceSession(const ServiceSession&) = delete;
    ServiceSession& operator=(const ServiceSession&) = delete;

    // Serves the run loop until the condition holds.
    void waitUntil(const std::function<bool()>& done);

    // The answer body of the request `start` makes on the adapter, once it says stat="ok".
    std::string request(webclient::ZVAPIAdapter& adapter, const std::function<void()>& start);

    // The result a manager (ZVProfileManager, ZVMessageManager) reports for the request
    // `start` makes, once its answer said stat="ok" and was read without complaint.
    template <class Manager>
    webclient::ZelvanResult ask(Manager& manager, const std::function<void()>& start) {
        Outcome outcome;
        manager.setDelegate(&outcome);
        caughtAlert_.reset();
        start();
        waitUntil([&] { return outcome.arrived; });
        manager.setDelegate(nullptr);
        judge(manager.adapter(), outcome.error);
        return std::move(outcome.result);
    }

    // The service's own words in an error answer: the text after `detail="` up to `"></err>`.
    static std::optional<std::string> errorDetail(std::string_view answer);
    // The text with control characters replaced, so that text from the service cannot
    // drive the terminal.
    static std::string printable(std::string_view text);

private:
    struct Outcome final : webclient::ZelvanDelegate {
        void zelvanActionDidFinishWithResult(const webclient::ZelvanResult& r) override {
            result = r;
            arrived = true;
        }
        void zelvanActionDidFailWithResult(const platform::HttpError* e) override {
            if (e) error = *e;
            failed = true;
            arrived = true;
        }
        webclient::ZelvanResult result;
        std::optional<platform::HttpError> error;
        bool failed = false;
        bool arrived = false;
    };

    void showAlert(const platform::Alert& alert) override;
    // Throws unless the request ended with an answer that said stat="ok" and raised no alert.
    void judge(const webclient::ZVAPIAdapter& adapter, const std::optional<platform::HttpError>& error);

    platform::SystemRunLoop loop_;
    platform::ScopedMainRunLoop loopScope_;
    platform::CurlHttpTransport transport_;
    platform::ScopedHttpTransport transportScope_;
    platform::ScopedLogSink quietLog_;
    platform::ScopedAlertPresenter alertScope_;
    std::optional<std::string> caughtAlert_;
};

}  // namespace zv::tool
