#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ServiceApi.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// zelvan-service as a user starts it, its output in files in a fresh directory that also
// holds its data. Killed when the test ends without having waited for it.
class ServiceProcess {
public:
    explicit ServiceProcess(const fs::path& directory, std::vector<std::string> args)
        : out_(directory / "stdout"), err_(directory / "stderr") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        args.insert(args.begin(), ZV_SERVICE_BINARY);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid_, ZV_SERVICE_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) throw std::runtime_error("cannot start " ZV_SERVICE_BINARY);
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // The exit code, or nothing when it has not ended within the time.
    std::optional<int> exitCode(std::chrono::seconds limit = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    // The port from the line it prints once it listens; 0 when it ends or says nothing in time.
    int port(std::chrono::seconds limit = 60s) {
        const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+),");
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline && running()) {
            std::smatch match;
            const std::string text = out();
            if (std::regex_search(text, match, listening)) return std::stoi(match[1]);
            std::this_thread::sleep_for(20ms);
        }
        return 0;
    }
    void signal(int number) { ::kill(pid_, number); }
    // Leaves an ended process to exitCode() to collect.
    bool running() {
        siginfo_t info{};
        ::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT);
        return info.si_pid == 0;
    }
    std::string out() const { return readFile(out_); }
    std::string err() const { return readFile(err_); }

private:
    fs::path out_;
    fs::path err_;
    pid_t pid_ = -1;
};

class ServiceProcessTest : public ::testing::Test {
protected:
    ServiceProcessTest() {
        std::string pattern = (fs::temp_directory_path() / "zv-service-process-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        directory_ = pattern;
    }
    ~ServiceProcessTest() override { fs::remove_all(directory_); }

    fs::path directory_;
};

TEST_F(ServiceProcessTest, HelpPrintsTheOptionsAndExits0) {
    ServiceProcess service(directory_, {"--help"});
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_NE(service.out().find("--listen HOST:PORT"), std::string::npos) << service.out();
    EXPECT_NE(service.out().find("--data DIR"), std::string::npos) << service.out();
}

struct RefusedStart {
    const char* name;
    std::vector<std::string> args;  // "DIR" is replaced by the test's directory
    const char* message;
};
// Test names carry the printed parameter: the case's name, not its bytes.
void PrintTo(const RefusedStart& c, std::ostream* out) { *out << c.name; }

class RefusedStartTest : public ServiceProcessTest, public ::testing::WithParamInterface<RefusedStart> {};

// A service that cannot serve ends at once with code 2 and says why, rather than running
// without a database or listening nowhere.
TEST_P(RefusedStartTest, Exits2WithTheReason) {
    std::ofstream(directory_ / "file") << "not a directory";
    std::vector<std::string> args = GetParam().args;
    for (auto& arg : args) arg = std::regex_replace(arg, std::regex("DIR"), directory_.string());
    ServiceProcess service(directory_, args);
    EXPECT_EQ(service.exitCode(), 2);
    EXPECT_NE(service.err().find(GetParam().message), std::string::npos) << service.err();
    EXPECT_EQ(service.out(), "");
}

INSTANTIATE_TEST_SUITE_P(
    ServiceProcess, RefusedStartTest,
    ::testing::Values(
        // A file where a directory belongs cannot be written into, even by root.
        RefusedStart{"data_directory_is_a_file", {"--listen", "127.0.0.1:0", "--data", "DIR/file"},
                     "/file cannot be created"},
        RefusedStart{"data_directory_under_a_file", {"--listen", "127.0.0.1:0", "--data", "DIR/file/data"},
                     "/file/data cannot be created"},
        RefusedStart{"unknown_option", {"--data", "DIR/data", "--port", "80"}, "unknown option --port"},
        RefusedStart{"listen_without_port", {"--data", "DIR/data", "--listen", "127.0.0.1"}, "HOST:PORT"},
        RefusedStart{"port_out_of_range", {"--data", "DIR/data", "--listen", "127.0.0.1:65536"}, "not a port"},
        RefusedStart{"certificate_without_key", {"--data", "DIR/data", "--tls-cert", "DIR/file"}, "go together"},
        RefusedStart{"unknown_database_scheme", {"--listen", "127.0.0.1:0", "--db", "mysql://zv@127.0.0.1/zv"},
                     "unknown database mysql"},
        RefusedStart{"sqlite_file_under_a_file", {"--listen", "127.0.0.1:0", "--db", "sqlite:DIR/file/zv.sqlite"},
                     "/file cannot be created"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing listens on port 1: the service says so, and never repeats the password it was given.
TEST_F(ServiceProcessTest, UnreachablePostgresqlExits2WithoutThePassword) {
    ServiceProcess service(directory_, {"--listen", "127.0.0.1:0", "--db", "postgresql://zv:s3cret@127.0.0.1:1/zv"});
    EXPECT_EQ(service.exitCode(), 2);
    EXPECT_NE(service.err().find("postgresql://zv@127.0.0.1:1/zv cannot be used"), std::string::npos) << service.err();
    EXPECT_EQ(service.err().find("s3cret"), std::string::npos) << service.err();
}

TEST_F(ServiceProcessTest, BusyPortExits2NamingTheAddress) {
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(taken, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string listen = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    ServiceProcess service(directory_, {"--listen", listen, "--data", (directory_ / "data").string()});
    EXPECT_EQ(service.exitCode(), 2);
    ::close(taken);
    EXPECT_NE(service.err().find("cannot listen on " + listen), std::string::npos) << service.err();
}

// A second service on the same data would keep answers that the first one's writes make
// stale: it is refused, and the data stays the first one's.
TEST_F(ServiceProcessTest, SecondServiceOnTheSameDataExits2) {
    const std::string data = (directory_ / "data").string();
    fs::create_directories(directory_ / "first");
    fs::create_directories(directory_ / "second");
    ServiceProcess first(directory_ / "first", {"--listen", "127.0.0.1:0", "--data", data});
    ASSERT_NE(first.port(), 0) << first.err();
    ServiceProcess second(directory_ / "second", {"--listen", "127.0.0.1:0", "--data", data});
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_NE(second.err().find("another zelvan-service uses the data directory " + data), std::string::npos)
        << second.err();
    EXPECT_TRUE(first.running());
}

// The body of an API call given as "operation&parameters...".
std::string call(int port, const std::string& operation) {
    using zv::service::ServiceApi;
    httplib::Client client("127.0.0.1", port);
    const auto answer = client.Get("/api/public?method=zelvan.member." + operation + "&api_key=" + ServiceApi::kApiKey +
                                   "&api_sig=" + ServiceApi::kApiSig);
    return answer ? answer->body : "no answer";
}

// SIGTERM is how a service manager stops it: it must end cleanly, and what it stored must
// be there for the next start.
TEST_F(ServiceProcessTest, SigtermStopsWithCode0AndKeepsTheDatabase) {
    const std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data", (directory_ / "data").string()};
    const std::string credentials = "&username=lin@example.com&password=secret1";
    {
        ServiceProcess service(directory_, args);
        const int port = service.port();
        ASSERT_NE(port, 0) << service.err();
        const std::string registered = call(port, "register&email=lin@example.com&password=secret1&name=Lin&sex=2");
        ASSERT_NE(registered.find("stat=\"ok\""), std::string::npos) << registered;
        service.signal(SIGTERM);
        EXPECT_EQ(service.exitCode(), 0) << service.err();
        EXPECT_NE(service.out().find("zelvan-service: stopped"), std::string::npos) << service.out();
    }
    ServiceProcess again(directory_, args);
    const int port = again.port();
    ASSERT_NE(port, 0) << again.err();
    const std::string answer = call(port, "login" + credentials);
    EXPECT_NE(answer.find("stat=\"ok\""), std::string::npos) << answer;
    again.signal(SIGTERM);
    EXPECT_EQ(again.exitCode(), 0);
}

}  // namespace
