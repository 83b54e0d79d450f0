#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv::app {

// Makes a status's HTML safe to show in the detail's text browser. Kept: text, `br`, `p`,
// `a` with an http, https or mailto address, and `img` with an http(s) source or a
// host-relative one (made absolute against the service's address); kept tags lose every
// other attribute. Any other markup is shown as the text it is. Character references are
// decoded once and written back escaped, so a reference to a lone surrogate stays as
// written and the page stays valid UTF-8. Open `a` and `p` are closed at the end.
class MessageHtml {
public:
    // `baseAddress`: the service's scheme, host and port, for host-relative pictures.
    explicit MessageHtml(std::string baseAddress);

    std::string sanitize(std::string_view html) const;

    // The absolute http(s) address a picture may be loaded from, or nothing (file:,
    // data:, scheme-relative and path-relative sources, or no host).
    std::optional<std::string> pictureAddress(std::string_view source) const;

    // The address a link may open: http(s) with a host, or mailto with an address.
    static std::optional<std::string> linkAddress(std::string_view href);

private:
    std::string baseAddress_;
};

}  // namespace zv::app
