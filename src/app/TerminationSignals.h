#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace zv::app {

// Turns SIGTERM and SIGINT into an orderly quit of the event loop, so the app saves as it
// does when the user quits. The handler only writes a byte to a socket; the quit happens
// on the main thread. One instance per process.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the signals could not be taken over; they then end the process as before.
    bool isInstalled() const { return notifier_ != nullptr; }

private:
    void drain();

    int sockets_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zv::app
