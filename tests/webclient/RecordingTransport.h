/*
 * Fake HTTP transport for tests. It sends nothing: start files each request with its delegate in a
 * shared Started entry and returns a connection whose cancel only flags that entry. A test later
 * calls answer on an entry to play back a reply.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/HttpTransport.h"

namespace zv::webclient::testing {

// Keeps the requests it is asked to start; a test answers them by hand.
class RecordingTransport final : public platform::HttpTransport {
public:
    struct Started {
        platform::HttpRequest request;
        platform::HttpConnectionDelegate* delegate = nullptr;
        bool cancelled = false;

        // Plays a 200 reply to the delegate in the order a real load would: status, then the body,
        // then finish, all at once. The delegate must still be alive when this runs.
        void answer(const std::string& body) {
            delegate->connectionDidReceiveResponse(200);
            delegate->connectionDidReceiveData(body);
            delegate->connectionDidFinishLoading();
        }
    };

    std::unique_ptr<platform::HttpConnection> start(platform::HttpRequest request,
                                                    platform::HttpConnectionDelegate& delegate) override {
        // Shared, so the entry stays in requests and can still be answered after the caller drops
        // the returned connection.
        auto started = std::make_shared<Started>();
        started->request = std::move(request);
        started->delegate = &delegate;
        requests.push_back(started);
        return std::make_unique<Connection>(started);
    }

    // Requires at least one started request, because back() on an empty vector is undefined.
    const platform::HttpRequest& last() const { return requests.back()->request; }

    std::vector<std::shared_ptr<Started>> requests;

private:
    class Connection final : public platform::HttpConnection {
    public:
        explicit Connection(std::shared_ptr<Started> started) : started_(std::move(started)) {}
        void cancel() override { started_->cancelled = true; }

    private:
        std::shared_ptr<Started> started_;
    };
};

}  // namespace zv::webclient::testing
