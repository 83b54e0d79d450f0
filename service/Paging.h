#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Database.h"
#include "OperationContext.h"

namespace zv::service {

// A window onto a newest-first list, as LIMIT and OFFSET take it.
struct Page {
    static constexpr std::int64_t kSize = 20;

    std::int64_t limit = kSize;
    std::int64_t offset = 0;

    bool first() const { return offset == 0; }
    // Adds the window's two values for a statement ending in "LIMIT ? OFFSET ?".
    void bind(std::vector<SqlValue>& parameters) const;
};

// The page a request names in `key`, counted from 1. A page the client could not have
// meant (missing, zero, negative, not a number) is the first: an error would show the
// member an alert where an empty list is right.
Page requestedPage(const OperationContext& c, const std::string& key);

// As requestedPage, but a request without `key` asks for the whole list, at most `cap` items.
Page requestedPageOrAll(const OperationContext& c, const std::string& key, std::int64_t cap);

}  // namespace zv::service
