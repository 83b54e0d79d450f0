/*
 * Gives each test its own temporary directory, removed at teardown, and a way to open a store in
 * it under the shared store name. A second raw SQLite connection counts the rows that were really
 * committed. Log lines are captured, and a manual run loop starting at kStart is installed as the
 * main loop. Members are initialised in declaration order, so the log sink and the loop exist
 * before the installation that refers to the loop.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/SqliteDatabase.h"
#include "data/ZVDataModel.h"
#include "platform/Log.h"
#include "platform/ManualRunLoop.h"

namespace zv::data::testing {

// A fresh documents directory per test, a manual clock and the log lines.
class StoreTest : public ::testing::Test {
protected:
    static constexpr platform::Date kStart = platform::Date(platform::Duration(1'304'755'200'000));

    StoreTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-store-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the buffer in place, so directory takes the name that was
        // really created. On failure the constructor throws.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        directory = pattern;
    }
    // Removes the store files even when the test failed.
    ~StoreTest() override { std::filesystem::remove_all(directory); }

    // Defaults to the shared store's file name, the file that rowsIn opens.
    std::string path(std::string_view name = ZVDataModel::kShareStoreName) const {
        return directory + "/" + std::string(name);
    }
    std::unique_ptr<ZVDataModel> openStore() {
        // Each call builds a new ZVDataModel on the same directory; tests reopen to see what a new
        // process would load.
        return std::make_unique<ZVDataModel>(directory, std::string(ZVDataModel::kShareStoreName), "SQLite");
    }
    // A second connection straight to the file, to see what is really committed.
    std::int64_t rowsIn(std::string_view table) {
        SqliteDatabase db(path());
        // The table name is wrapped in double quotes as an SQL identifier.
        return db.queryInt("SELECT COUNT(*) FROM \"" + std::string(table) + "\"");
    }
    bool logged(std::string_view line) const {
        for (const auto& l : logs) {
            if (l == line) return true;
        }
        return false;
    }
    bool loggedStartingWith(std::string_view prefix) const {
        for (const auto& l : logs) {
            if (l.starts_with(prefix)) return true;
        }
        return false;
    }
    static unsigned modeOf(const std::string& file) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) return 0;
        // Keeps only the permission bits; a file that cannot be stat'ed gives 0.
        return st.st_mode & 0777;
    }

    std::string directory;
    std::vector<std::string> logs;
    // Appends each log line to logs, which logged and loggedStartingWith search.
    platform::ScopedLogSink sink{[this](std::string_view line) { logs.emplace_back(line); }};
    platform::ManualRunLoop loop{kStart};
    // Declared after loop, so loop is built first and outlives its installation as the main loop.
    platform::ScopedMainRunLoop installed{loop};
};

}  // namespace zv::data::testing
