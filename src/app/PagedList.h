#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zv::app {

// The records of a paged list screen and where its paging stands: which page is asked
// for, which arrived last, whether a further page may exist. One page is in flight at a
// time; its answer is taken only for the page asked.
//
// The screen asks for the page a call returns, then reports the answer with pageArrived
// or pageFailed. An answer the service refused (not stat="ok") is a failure, not an empty
// page: the page number stays, so the load-more row asks for the same page again.
template <typename T>
class PagedList {
public:
    // The service's page size: a shorter page is the last one.
    static constexpr std::int32_t kPageSize = 20;

    // Where rows changed after an answer: the whole list was replaced (page 1), or rows
    // from `first` to the end were appended.
    struct Change {
        bool replaced;
        std::size_t first;
    };

    // `idOf` names a record; records with the same non-empty id are one record.
    explicit PagedList(std::function<std::string(const T&)> idOf) : idOf_(std::move(idOf)) {}

    // Shows records kept from an earlier visit and asks for page 1, so paging starts again
    // from the service's newest records instead of repeating what the cache holds.
    std::int32_t openWithCache(std::vector<T> cached) {
        items_.clear();
        ids_.clear();
        appendNew(std::move(cached));
        received_ = 0;
        loadedPage_ = 0;
        failed_ = false;
        pending_ = 1;
        refreshing_ = true;
        return 1;
    }

    // Page 1 again. The records stay until it arrives, so a failed refresh leaves the list
    // as it was. Nothing when page 1 is already asked for (that request then counts as
    // this refresh); a load-more in flight is superseded (its answer is ignored).
    std::optional<std::int32_t> refresh() {
        refreshing_ = true;
        if (pending_ == 1) return std::nullopt;
        pending_ = 1;
        return 1;
    }

    // The page after the last one that arrived, or the failed one again. Nothing while a
    // page is in flight (a second tap never skips a page) or when the last page was short.
    std::optional<std::int32_t> loadMore() {
        if (pending_ != 0 || !canBeLoadMore()) return std::nullopt;
        pending_ = loadedPage_ + 1;
        refreshing_ = false;
        return pending_;
    }

    // A page's records in service order. Page 1 replaces the list; a later page is
    // appended without the records already shown. Nothing when `page` is not the one asked
    // for, since a newer request has taken its place.
    std::optional<Change> pageArrived(std::int32_t page, std::vector<T> records) {
        if (page != pending_) return std::nullopt;
        pending_ = 0;
        failed_ = false;
        loadedPage_ = page;
        // Duplicates count here: the service's page was full even if some rows were known.
        const std::size_t count = records.size();
        Change change{page == 1, page == 1 ? 0 : items_.size()};
        if (page == 1) {
            items_.clear();
            ids_.clear();
            received_ = 0;
        }
        received_ += count;
        lastPageEmpty_ = count == 0;
        appendNew(std::move(records));
        return change;
    }

    // The page asked for did not arrive (no connection, or refused). False when `page` is
    // not the one asked for.
    bool pageFailed(std::int32_t page) {
        if (page != pending_) return false;
        pending_ = 0;
        failed_ = true;
        return true;
    }

    // Takes out the record with this id (a deleted private message). False when none has it.
    bool remove(const std::string& id) {
        if (id.empty() || ids_.erase(id) == 0) return false;
        std::erase_if(items_, [&](const T& item) { return idOf_(item) == id; });
        return true;
    }

    const std::vector<T>& items() const { return items_; }
    // The last page that arrived; 0 before the first.
    std::int32_t page() const { return loadedPage_; }
    // The page in flight; 0 when none is.
    std::int32_t pendingPage() const { return pending_; }
    bool isRefreshing() const { return pending_ != 0 && refreshing_; }
    bool isLoadingMore() const { return pending_ != 0 && !refreshing_; }

    // Whether the load-more row offers a further page: the records received so far fill
    // whole pages and the last page was not empty, or the last request failed and the row
    // retries it.
    bool canBeLoadMore() const {
        if (failed_) return true;
        return !lastPageEmpty_ && received_ > 0 && received_ % kPageSize == 0;
    }

    // The string-table key of the load-more row's label.
    const char* loadMoreKey() const {
        if (isLoadingMore()) return "load_more_message_request";
        return canBeLoadMore() ? "load_more_message" : "no_more_message";
    }

private:
    void appendNew(std::vector<T> records) {
        for (T& record : records) {
            std::string id = idOf_(record);
            if (!id.empty() && !ids_.insert(std::move(id)).second) continue;
            items_.push_back(std::move(record));
        }
    }

    std::function<std::string(const T&)> idOf_;
    std::vector<T> items_;
    std::unordered_set<std::string> ids_;
    std::size_t received_ = 0;
    std::int32_t loadedPage_ = 0;
    std::int32_t pending_ = 0;
    bool failed_ = false;
    bool refreshing_ = false;
    bool lastPageEmpty_ = false;
};

}  // namespace zv::app
