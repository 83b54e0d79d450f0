#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RequestParser.h"
#include "request_problem.h"

using zv::service::RequestParameters;
using zv::service::RequestParser;

// The input is a Content-Type header, a newline, then the body. An accepted upload is the
// bytes of one part: found in the body and followed there by a delimiter line, and read back
// the same from a body laid out as the app sends it. A refusal has a detail fit for the answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const std::string_view contentType = input.substr(0, newline);
    const std::string_view body = input.substr(newline + 1);

    RequestParameters parameters;
    if (const auto problem = RequestParser::addMultipart(contentType, body, parameters)) {
        checkProblem(*problem);
        return 0;
    }
    if (!parameters.upload || !parameters.values.empty()) std::abort();
    const std::string& upload = *parameters.upload;
    if (upload.size() > body.size()) std::abort();
    const std::string boundary = "\r\n--";
    std::size_t at = body.find(upload);
    bool followedByDelimiter = false;
    while (at != std::string_view::npos && !followedByDelimiter) {
        followedByDelimiter = body.substr(at + upload.size(), boundary.size()) == boundary;
        at = body.find(upload, at + 1);
    }
    if (!followedByDelimiter) std::abort();

    const std::string appBoundary = "14737809831466499882746641449";
    const std::string delimiter = "\r\n--" + appBoundary;
    if (upload.find(delimiter) != std::string::npos) return 0;
    const std::string appBody = delimiter +
                                "\r\nContent-Disposition: form-data; name=\"thefile\"; filename=\"/var/mobile/x\"\r\n"
                                "Content-Type: application/octet-stream\r\n\r\n" +
                                upload + delimiter + "--\r\n";
    RequestParameters reread;
    if (RequestParser::addMultipart("multipart/form-data; boundary=" + appBoundary, appBody, reread) ||
        reread.upload != upload) {
        std::abort();
    }
    return 0;
}
