#include "PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "EnvironmentError.h"
#include "UsageError.h"

namespace zv::tool {
namespace {

// The service takes no parameter value longer than this.
constexpr std::size_t kLongestPassword = 4096;

// Echo off for its lifetime, so the terminal shows nothing of the password.
class HiddenInput {
public:
    explicit HiddenInput(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        restore_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~HiddenInput() {
        if (!restore_) return;
        tcsetattr(fd_, TCSAFLUSH, &saved_);
        std::fputc('\n', stderr);  // the Enter the user typed was not echoed either
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    int fd_;
    termios saved_{};
    bool restore_ = false;
};

// One line, byte by byte, so that nothing after it is taken from the descriptor.
std::string readLine(int fd) {
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EnvironmentError("cannot read the password from standard input");
        if (n == 0 || c == '\n') break;
        if (line.size() == kLongestPassword) throw UsageError("the password is longer than the service takes");
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::string readPassword(int fd) {
    std::string password;
    if (isatty(fd)) {
        std::fputs("password: ", stderr);
        std::fflush(stderr);
        HiddenInput hidden(fd);
        password = readLine(fd);
    } else {
        password = readLine(fd);
    }
    if (password.empty()) throw UsageError("no password on standard input");
    return password;
}

}  // namespace zv::tool
