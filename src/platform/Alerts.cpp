/*
 * Keeps one process-wide installed presenter, falling back to a logging one; scoped installs
 * restore whatever they replaced, so nested ones must end in reverse order.
 */
#include "platform/Alerts.h"

#include "platform/Log.h"

namespace zv::platform {
namespace {

class LogAlertPresenter final : public AlertPresenter {
public:
    // Logs title and message only; buttons are ignored and clicked is never called.
    void showAlert(const Alert& alert) override {
        logf("Alert: %s%s%s", alert.title.c_str(), alert.title.empty() ? "" : ": ", alert.message.c_str());
    }
};

AlertPresenter*& installed() {
    static AlertPresenter* presenter = nullptr;
    return presenter;
}

}  // namespace

AlertPresenter& AlertPresenter::current() {
    static LogAlertPresenter log;
    return installed() ? *installed() : log;
}

ScopedAlertPresenter::ScopedAlertPresenter(AlertPresenter& presenter) : previous_(installed()) {
    installed() = &presenter;
}

ScopedAlertPresenter::~ScopedAlertPresenter() { installed() = previous_; }

}  // namespace zv::platform
