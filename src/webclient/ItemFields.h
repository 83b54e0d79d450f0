#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "webclient/ParsedItem.h"

namespace zv::webclient {

// Reading the values of a parsed answer item the way the records take them.
class ItemFields {
public:
    explicit ItemFields(const ParsedItem& item) : item_(item) {}

    // The text as sent; nothing when the element is missing.
    std::optional<std::string> text(const std::string& key) const;
    // The text's leading decimal integer after any white space; 0 when missing or not numeric.
    std::int64_t integer(const std::string& key) const;
    // The text's leading number ("65.9kg" gives 65.9); 0 when missing or not numeric.
    double leadingNumber(const std::string& key) const;
    // The text read as a decimal number, whole text; nothing when it is not one.
    std::optional<double> number(const std::string& key) const;

private:
    const ParsedItem& item_;
};

}  // namespace zv::webclient
