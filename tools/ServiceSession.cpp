/*
 * Turns the web client's callback-driven requests into blocking calls. request swaps in a delegate
 * that records either the answer or the HTTP error, and starts the request. It then spins the
 * system run loop in 10 ms slices until that delegate hears back and restores the previous
 * delegate. judge finally turns the outcome into a return value or an exception. While the session
 * exists, alerts raised by the client are caught here and count as an unreadable answer.
 */
#include "ServiceSession.h"

#include "EnvironmentError.h"
#include "RefusalError.h"
#include "webclient/ServiceAddress.h"

namespace zv::tool {
namespace {

using webclient::ServiceAddress;

class RequestOutcome final : public webclient::ZVAPIRequestDelegate {
public:
    void zvAPIRequestDidFinish(const std::string& data) override {
        answer = data;
        arrived = true;
    }
    void zvAPIRequestrequestWithError(const platform::HttpError& e) override {
        error = e;
        arrived = true;
    }
    std::string answer;
    std::optional<platform::HttpError> error;
    bool arrived = false;
};

}  // namespace

ServiceSession::ServiceSession()
    : loopScope_(loop_), transportScope_(transport_), quietLog_([](std::string_view) {}), alertScope_(*this) {}

ServiceSession::~ServiceSession() = default;

void ServiceSession::waitUntil(const std::function<bool()>& done) {
    while (!done()) {
        // Each pass arms a one-shot 10 ms timer that quits the loop, so the condition is checked
        // again at least every 10 ms.
        platform::Timer tick = loop_.scheduleTimer(std::chrono::milliseconds(10), false, [this] { loop_.quit(); });
        loop_.run();
    }
}

std::string ServiceSession::request(webclient::ZVAPIAdapter& adapter, const std::function<void()>& start) {
    RequestOutcome outcome;
    webclient::ZVAPIRequestDelegate* owner = adapter.apiRequestDelegate();
    adapter.setApiRequestDelegate(&outcome);
    // Cleared so that an alert left over from an earlier request is not charged to this one.
    caughtAlert_.reset();
    start();
    waitUntil([&] { return outcome.arrived; });
    // The adapter's own delegate is restored before judge can throw.
    adapter.setApiRequestDelegate(owner);
    judge(adapter, outcome.error);
    return outcome.answer;
}

void ServiceSession::judge(const webclient::ZVAPIAdapter& adapter, const std::optional<platform::HttpError>& error) {
    const std::string where = "the service at " + ServiceAddress::baseAddress();
    // The checks run in order. An HTTP error comes first. Then a status other than 1 becomes a
    // RefusalError if the answer carries a detail, or an EnvironmentError if it does not. Then a
    // caught alert.
    if (error) throw EnvironmentError("cannot reach " + where + ": " + printable(error->description));
    if (adapter.requestStatus() != 1) {
        if (auto detail = errorDetail(adapter.returnData())) throw RefusalError(where + " refused: " + printable(*detail));
        throw EnvironmentError(where + " did not answer as the Zelvan service does");
    }
    if (caughtAlert_) throw EnvironmentError(where + " sent an answer that could not be read");
}

void ServiceSession::showAlert(const platform::Alert& alert) { caughtAlert_ = alert.message; }

std::optional<std::string> ServiceSession::errorDetail(std::string_view answer) {
    // For `<err detail="no such user"></err>` the result is "no such user". If either marker is
    // missing, there is no detail.
    constexpr std::string_view kStart = "detail=\"";
    constexpr std::string_view kEnd = "\"></err>";
    const std::size_t start = answer.find(kStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t from = start + kStart.size();
    const std::size_t end = answer.find(kEnd, from);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(answer.substr(from, end - from));
}

std::string ServiceSession::printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 and 0x7f become '?', so "a\nb" prints as "a?b". Bytes 0x80 and above
        // pass through unchanged.
        out += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    return out;
}

}  // namespace zv::tool
