/*
 * Maps a request path to something to serve. Two fixed paths are read from the resource directory
 * on each request, avatar paths are drawn from the member id, and any other path goes to
 * StatusPicture. Unknown paths, and fixed paths whose file cannot be read, give nothing.
 */
#include "StaticContent.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "Avatar.h"
#include "StatusPicture.h"

namespace zv::service {
namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives nothing rather than an empty body.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The member id of a picture path "/media/avatar/<id>.png", written without leading zeros so
// that each picture has one address.
std::optional<std::int64_t> avatarMember(const std::string& path) {
    // At most 18 digits keeps every match inside int64, so stoll cannot overflow.
    static const std::regex pattern(R"(/media/avatar/([1-9][0-9]{0,17})\.png)");
    std::smatch match;
    if (!std::regex_match(path, match, pattern)) return std::nullopt;
    return std::stoll(match[1].str());
}

}  // namespace

StaticContent::StaticContent(std::string resourceDirectory) : resourceDirectory_(std::move(resourceDirectory)) {}

std::optional<StaticContent::File> StaticContent::find(const std::string& path) const {
    if (path == kVersionPath) {
        // The file is read again on every request, so an edited file is served without a restart.
        if (auto body = readFile(resourceDirectory_ + "/version.xml")) return File{"text/xml; charset=utf-8", *body};
    } else if (path == kAboutPath) {
        if (auto body = readFile(resourceDirectory_ + "/about.html")) return File{"text/html; charset=utf-8", *body};
    } else if (const auto member = avatarMember(path)) {
        return File{"image/png", Avatar::png(*member)};
    } else if (auto picture = StatusPicture::find(path)) {
        return File{std::move(picture->contentType), std::move(picture->body)};
    }
    return std::nullopt;
}

}  // namespace zv::service
