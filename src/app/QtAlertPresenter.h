#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "platform/Alerts.h"

namespace zv::app {

// Shows the platform's alerts as window-modal message boxes that never block: each box is
// opened and left to the event loop, and deletes itself when dismissed. Every alert is
// also kept in shown(), which is how tests read what the user was told.
class QtAlertPresenter final : public platform::AlertPresenter {
public:
    // The window the boxes belong to; none gives free-standing boxes.
    explicit QtAlertPresenter(QWidget* window = nullptr) : window_(window) {}

    void showAlert(const platform::Alert& alert) override;
    void setWindow(QWidget* window) { window_ = window; }

    const std::vector<platform::Alert>& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }

private:
    QPointer<QWidget> window_;
    std::vector<platform::Alert> shown_;
};

}  // namespace zv::app
