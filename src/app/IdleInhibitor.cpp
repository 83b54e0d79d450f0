/*
 * Holds at most one screen-saver inhibit cookie. inhibit asks the session bus service for a cookie
 * and keeps it, uninhibit hands it back and forgets it, and the destructor releases any cookie
 * still held; both calls do nothing when already in the requested state.
 */
#include "app/IdleInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace zv::app {

namespace {

const char* const kService = "org.freedesktop.ScreenSaver";
const char* const kPath = "/org/freedesktop/ScreenSaver";
const char* const kInterface = "org.freedesktop.ScreenSaver";
// A stuck screen saver must not hold up the app.
constexpr int kCallTimeoutMilliseconds = 500;

bool screenSaverPresent(QDBusConnection& bus) {
    // Without a bus interface this is false, so no call is made.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}

}  // namespace

IdleInhibitor::~IdleInhibitor() { uninhibit(); }

bool IdleInhibitor::inhibit() {
    // A held cookie means the request already stands; no second one is sent.
    if (cookie_) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!screenSaverPresent(bus)) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
    call << QStringLiteral("zelvan-fitness") << QStringLiteral("Counting steps");
    // On timeout or an error reply the reply is invalid, no cookie is kept, and a later inhibit()
    // tries again.
    const QDBusReply<quint32> reply = bus.call(call, QDBus::Block, kCallTimeoutMilliseconds);
    if (!reply.isValid()) return false;
    cookie_ = reply.value();
    return true;
}

void IdleInhibitor::uninhibit() {
    if (!cookie_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
    call << *cookie_;
    // The cookie is dropped before sending, so the object stops counting as inhibiting even when
    // the bus is gone.
    cookie_.reset();
    // NoBlock sends without waiting for a reply, so the destructor never stalls on the bus.
    if (bus.isConnected()) bus.call(call, QDBus::NoBlock);
}

}  // namespace zv::app
