#pragma once

#include <optional>
#include <string>

namespace zv::service {

// What the service serves besides the API: the version file the app checks, the about
// page, member pictures at the addresses iconUrlOf gives, and status pictures. Pictures are drawn from the
// member id alone, so serving one needs no database: an id nobody has yet still gets the
// picture its member will have.
class StaticContent {
public:
    struct File {
        std::string contentType;
        std::string body;
    };

    static constexpr const char* kVersionPath = "/media/app/iphone/version.xml";
    static constexpr const char* kAboutPath = "/php/iphone/index.html";

    explicit StaticContent(std::string resourceDirectory);

    // Nothing for a path that names nothing.
    std::optional<File> find(const std::string& path) const;

private:
    std::string resourceDirectory_;
};

}  // namespace zv::service
