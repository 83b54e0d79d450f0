#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zv::platform {

struct Alert {
    std::string title;  // empty: no title
    std::string message;
    std::vector<std::string> buttons;  // the first one dismisses
    // Told the index of the button pressed; an alert nobody answers needs none.
    std::function<void(std::size_t)> clicked = {};
};

// Shows alerts to the user. The app installs its own; without one an alert goes to the
// diagnostic log, which is where the tools and tests look.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void showAlert(const Alert& alert) = 0;

    // The installed presenter, or the log.
    static AlertPresenter& current();
};

// Installs a presenter for its lifetime and restores the previous one afterwards.
class ScopedAlertPresenter {
public:
    explicit ScopedAlertPresenter(AlertPresenter& presenter);
    ~ScopedAlertPresenter();
    ScopedAlertPresenter(const ScopedAlertPresenter&) = delete;
    ScopedAlertPresenter& operator=(const ScopedAlertPresenter&) = delete;

private:
    AlertPresenter* previous_;
};

}  // namespace zv::platform
