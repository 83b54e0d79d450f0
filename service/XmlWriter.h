#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::service {

// Builds an answer document. Every text and attribute value is escaped, so nothing a member
// wrote can change the document's structure; the texts are UTF-8 already (requests are
// refused otherwise).
class XmlWriter {
public:
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

    XmlWriter();

    void open(std::string_view name, const Attributes& attributes = {});
    void close();
    // <name>text</name>
    void element(std::string_view name, std::string_view text);
    void element(std::string_view name, long long number);

    // Closes what is still open and returns the document.
    std::string finish();

    static std::string escaped(std::string_view text);

private:
    std::string out_;
    std::vector<std::string> open_;
};

}  // namespace zv::service
