/*
 * Entry point of the service: parses the command line, builds ZelvanService, binds the port,
 * optionally seeds the demo community, then runs the HTTP server until SIGINT or SIGTERM. The
 * signals are blocked in every thread and taken by one waiter thread with sigwait, which stops the
 * server; once run returns, main ends the waiter and exits with 0. Bad options give exit code 2
 * with the usage text, and any failure while starting gives 2 with its message.
 */
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DemoCommunity.h"
#include "ZelvanService.h"
#include "platform/Paths.h"

namespace {

const char* const kUsage =
    "usage: zelvan-service [OPTIONS]\n"
    "Serves the Zelvan Fitness API, its version file, about page and pictures.\n"
    "\n"
    "  --listen HOST:PORT   where to listen (default 127.0.0.1:8080; port 0 takes any free port)\n"
    "  --data DIR           where the database lives (default $XDG_DATA_HOME/zelvan-service,\n"
    "                       that is ~/.local/share/zelvan-service)\n"
    "  --db DATABASE        sqlite:PATH for an SQLite file of this process alone (default: the\n"
    "                       one in the data directory), or postgresql://USER@HOST:PORT/NAME for\n"
    "                       a PostgreSQL database that several instances may share\n"
    "  --behind-proxy       trust X-Real-IP from a proxy on this machine (nginx) for the\n"
    "                       client's address, which counts failed sign-ins\n"
    "  --tls-cert FILE      serve HTTPS with this certificate (PEM) ...\n"
    "  --tls-key FILE       ... and this private key (PEM); both or neither\n"
    "  --demo               seed a small demo community (thirty members with statuses,\n"
    "                       comments, messages, follows and a week of activity) unless it\n"
    "                       is there already; their passwords are printed once\n"
    "  --help               this text\n"
    "\n"
    "Stops on SIGINT or SIGTERM after the requests in flight. Exit codes: 0 stopped,\n"
    "2 bad options, a busy port or an unusable data directory or database.\n";

// The result of parse: the service options plus two flags that main acts on before or after
// building the service.
struct Arguments {
    zv::service::ZelvanService::Options options;
    bool help = false;
    bool demo = false;
};

std::string defaultDataDirectory() {
    // Only absolute values count; a relative XDG_DATA_HOME falls back to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/zelvan-service";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/share/zelvan-service";
    throw std::invalid_argument("no data directory: set HOME or XDG_DATA_HOME, or pass --data DIR");
}

Arguments parse(const std::vector<std::string>& args) {
    Arguments a;
    a.options.resourceDirectory = zv::platform::Paths::resourceDirectory() + "/service";
    std::optional<std::string> data;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // --name=value splits into name and value; only words starting with -- are split.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Takes the value from after '=', or else the next argument, advancing i past it.
        auto next = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= args.size()) throw std::invalid_argument("option " + name + " needs a value");
            return args[++i];
        };
        if (name == "--help") {
            a.help = true;
        } else if (name == "--listen") {
            const std::string listen = next();
            const auto colon = listen.rfind(':');
            // rfind takes the last colon, so the host may itself hold colons; ":8080" is refused
            // for its empty host.
            if (colon == std::string::npos || colon == 0) throw std::invalid_argument("--listen takes HOST:PORT");
            a.options.http.host = listen.substr(0, colon);
            try {
                std::size_t used = 0;
                const int port = std::stoi(listen.substr(colon + 1), &used);
                // used must cover every character, so "80x" is refused; 0 is allowed and means any
                // free port.
                if (used != listen.size() - colon - 1 || port < 0 || port > 65535) throw std::out_of_range("port");
                a.options.http.port = port;
            } catch (const std::exception&) {
                throw std::invalid_argument("--listen: not a port: " + listen.substr(colon + 1));
            }
        } else if (name == "--demo" && !value) {
            a.demo = true;
        } else if (name == "--data") {
            data = next();
        } else if (name == "--db") {
            a.options.database = next();
            if (a.options.database.empty()) throw std::invalid_argument("--db needs a value");
        } else if (name == "--behind-proxy" && !value) {
            a.options.http.behindProxy = true;
        } else if (name == "--tls-cert") {
            a.options.http.tlsCertificate = next();
        } else if (name == "--tls-key") {
            a.options.http.tlsKey = next();
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    if (a.options.http.tlsCertificate.has_value() != a.options.http.tlsKey.has_value()) {
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    }
    // The data directory is resolved only when no --db is given and not for --help, so --help
    // works without HOME.
    if (!a.help && a.options.database.empty()) a.options.dataDirectory = data ? *data : defaultDataDirectory();
    return a;
}

void seedDemo(zv::service::ZelvanService& service, const std::string& baseUrl) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const auto members = zv::service::DemoCommunity::seed(service.api(), service.pool(), now, baseUrl);
    // No member list means seed found the community already there.
    if (!members) {
        std::printf("zelvan-service: the demo community is there already\n");
        return;
    }
    std::printf("zelvan-service: seeded a demo community; sign in as any of them (shown only now):\n");
    for (const auto& m : *members) std::printf("  %-8s %-32s %s\n", m.nickname.c_str(), m.email.c_str(), m.password.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    try {
        arguments = parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvan-service: %s\n%s", e.what(), kUsage);
        // Parse errors print the message and then the usage text on stderr.
        return 2;
    }
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Every thread started from here on inherits the blocked signals; one thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before ZelvanService starts any thread, so no thread takes SIGINT or SIGTERM with
    // the default action and the process is not killed mid-request.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        zv::service::ZelvanService service(arguments.options);
        // bind returns the port actually bound, which differs from the option when that was 0.
        const int port = service.server().bind();
        const std::string baseUrl = std::string(arguments.options.http.tlsCertificate ? "https" : "http") + "://" +
                                    arguments.options.http.host + ":" + std::to_string(port);
        // Seeded once the port is known: one demo picture is given by its absolute address.
        if (arguments.demo) seedDemo(service, baseUrl);
        // Flushed so the line appears at once even when stdout is a pipe.
        std::printf("zelvan-service: listening on %s, database %s\n", baseUrl.c_str(),
                    service.databaseName().c_str());
        std::fflush(stdout);
        std::thread waiter([&] {
            int signal = 0;
            // Blocks until either signal is pending, then asks the server to stop.
            sigwait(&stopSignals, &signal);
            service.server().stop();
        });
        service.server().run();
        // The signal is still blocked in the waiter, so this only wakes its sigwait; without it
        // the join below would wait forever.
        pthread_kill(waiter.native_handle(), SIGTERM);  // when the server ended by itself
        waiter.join();
        std::printf("zelvan-service: stopped\n");
        return 0;
    } catch (const std::exception& e) {
        // Also reached when binding fails or the database cannot be used.
        std::fprintf(stderr, "zelvan-service: %s\n", e.what());
        return 2;
    }
}
