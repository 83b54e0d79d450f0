#pragma once

#include <QApplication>
#include <QMessageBox>

#include "ShellFixture.h"
#include "common/LiveService.h"
#include "platform/CurlHttpTransport.h"
#include "webclient/ServiceAddress.h"

namespace zv::testing {

// The shell against the real service, run in the test process, on a transport of its own.
// The screens and their requests go before the transport and the service they use.
class LiveShellFixture : public ShellFixture {
protected:
    LiveShellFixture() : transportScope_(transport_) {
        webclient::ServiceAddress::setBaseAddress(service_.address());
    }
    ~LiveShellFixture() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget)) box->close();
        }
        delegate_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    LiveService service_;
    platform::CurlHttpTransport transport_;
    platform::ScopedHttpTransport transportScope_;
};

}  // namespace zv::testing
