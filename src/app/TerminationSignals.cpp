/*
 * Routes SIGTERM and SIGINT through a Unix socket pair. The handler writes a byte to one end, and
 * a QSocketNotifier on the other end wakes the event loop, which drains the bytes and quits. The
 * write end sits in a file-scope variable because a signal handler can reach no object.
 */
#include "app/TerminationSignals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>

namespace zv::app {

namespace {

// −1 means no instance has installed handlers. The constructor checks it, so a second instance
// installs nothing.
int signalSocket = -1;

// Does nothing but write and restore errno, so the code the signal interrupted still sees its own
// errno.
void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // The socket is nonblocking, so with a full buffer the write fails instead of stalling the
    // handler, and the bytes already waiting still trigger the quit.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket, &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals() {
    // A second instance returns here with notifier_ null, so isInstalled is false and its
    // destructor does nothing.
    if (signalSocket >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets_) != 0) return;
    signalSocket = sockets_[0];
    notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    // Default handling comes back before the sockets close, so a late signal cannot write to a
    // closed descriptor.
    setHandler(SIG_DFL);
    notifier_.reset();
    signalSocket = -1;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void TerminationSignals::drain() {
    char bytes[16];
    // Reads until the nonblocking socket is empty, so several signals that arrive together lead to
    // a single quit.
    while (::read(sockets_[1], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
}

}  // namespace zv::app
