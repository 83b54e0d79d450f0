#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zelvan.h"

namespace zv::testing {

// Sends what is written to a stream into a temporary file until released. It works on the
// file descriptor, so printf and the diagnostic log are caught alike.
class CapturedStream {
public:
    explicit CapturedStream(std::FILE* stream)
        : stream_(stream), fd_(fileno(stream)), file_(std::tmpfile()) {
        std::fflush(stream_);
        saved_ = dup(fd_);
        dup2(fileno(file_), fd_);
    }
    ~CapturedStream() {
        restore();
        std::fclose(file_);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::string release() {
        restore();
        std::rewind(file_);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
        return text;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stream_);
        dup2(saved_, fd_);
        close(saved_);
        saved_ = -1;
    }

    std::FILE* stream_;
    int fd_;
    std::FILE* file_;
    int saved_ = -1;
};

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// `zelvan ARGS...` run in this process, with what it printed.
inline ToolRun zelvan(const std::vector<std::string>& args) {
    CapturedStream out(stdout);
    CapturedStream err(stderr);
    const int exitCode = tool::runZelvan(args);
    std::string errText = err.release();
    return {exitCode, out.release(), std::move(errText)};
}

// A fresh folder for each test, removed afterwards, so that parallel runs never share a store.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-tool-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

}  // namespace zv::testing
