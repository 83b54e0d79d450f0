#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <string>

#include "ShellFixture.h"
#include "common/LiveService.h"
#include "platform/CurlHttpTransport.h"
#include "webclient/ServiceAddress.h"
#include "webclient/ZVAPIAdapter.h"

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

    // Sends one request as a client would, without the app's screens, and waits until it is
    // answered ok.
    void call(const std::function<void(webclient::ZVAPIAdapter&)>& request) {
        webclient::ZVAPIAdapter adapter;
        struct Done : webclient::ZVAPIRequestDelegate {
            bool arrived = false;
            void zvAPIRequestDidFinish(const std::string&) override { arrived = true; }
            void zvAPIRequestrequestWithError(const platform::HttpError&) override { arrived = true; }
        } done;
        adapter.setApiRequestDelegate(&done);
        request(adapter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.arrived; }, 15000));
        ASSERT_EQ(adapter.requestStatus(), 1) << adapter.returnData();
    }

    // A member the service knows.
    void registerMember(const std::string& email, const std::string& password, const std::string& name) {
        call([&](webclient::ZVAPIAdapter& adapter) {
            adapter.zvAPIRegisterAccountOnZeelvanNet({{"email", email},
                                                      {"password", password},
                                                      {"name", name},
                                                      {"sex", "1"},
                                                      {"height", "170"},
                                                      {"weight", "60"}});
        });
    }

    LiveService service_;
    platform::CurlHttpTransport transport_;
    platform::ScopedHttpTransport transportScope_;
};

}  // namespace zv::testing
