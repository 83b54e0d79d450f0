#pragma once

#include <stdexcept>
#include <string>

namespace zv::service {

// The codes of the service's error answers.
enum class ErrorCode {
    BadRequest = 1,        // a parameter missing, malformed or out of range; a body that cannot be read
    WrongCredentials = 2,  // unknown member or wrong password: one answer for both
    NotAllowed = 3,        // acting on what belongs to another member
    NotFound = 4,
    TooManyAttempts = 5,   // failed logins throttled
    BadPayload = 6,        // an upload that does not decode
    AlreadyExists = 7,
    UnknownMethod = 8,
    BadKey = 9,            // api_key or api_sig missing or wrong
    Internal = 100,
};

// An operation's refusal: answered as <err code="…" detail="…"></err>, nothing written.
class ApiError : public std::runtime_error {
public:
    ApiError(ErrorCode code, const std::string& detail) : std::runtime_error(detail), code_(code) {}
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

}  // namespace zv::service
