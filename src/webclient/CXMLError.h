#pragma once

#include <string>

namespace zv::webclient {

// Why the document layer could not read a document or evaluate an expression.
struct CXMLError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
};

}  // namespace zv::webclient
