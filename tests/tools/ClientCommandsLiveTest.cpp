/*
 * Runs the zelvan command-line tool against a live service, with each test's temporary directory
 * as the local data store. Members are registered by calling the service's operations directly,
 * and passwords reach the tool only through standard input. The tests cover signing in and the
 * refusals around it, uploading tracked records once, posting and listing statuses with mentions,
 * and leaving local state untouched when the service is down or nobody is signed in.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ToolRun.h"
#include "common/LiveService.h"

using zv::testing::ToolRun;
using zv::testing::zelvan;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Short alias for the not-found result of std::string::find.
constexpr auto npos = std::string::npos;

// Each test gets its own temporary directory dir and its own running service.
class ClientCommands : public zv::testing::TempDirTest {
protected:
    // A member registered straight through the service's operations.
    void registerMember(const std::string& email, const std::string& password, const std::string& name) {
        // The parameters a registration request would carry. handle is called in-process, so no
        // HTTP round trip takes place.
        zv::service::RequestParameters p;
        p.values = {{"method", "zelvan.member.register"}, {"email", email}, {"password", password}, {"name", name},
                    {"sex", "1"}, {"api_key", "K7mR2xQ4T"}, {"api_sig", "Xb4LpQ8rTz2WmN6vHc1JdY7sFk3GaE9u"}};
        // The current time in milliseconds is passed to handle as the request time.
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        const std::string answer = service.service().api().handle(p, "127.0.0.1", service.address(), now.count());
        // ASSERT inside a helper returns only from the helper: the test is marked failed but keeps
        // running.
        ASSERT_NE(answer.find("stat=\"ok\""), npos) << answer;
    }

    // `zelvan ARGS...` reading the text on its standard input.
    static ToolRun withInput(const std::vector<std::string>& args, const std::string& input) {
        // The input is written to a temporary file so it can stand in for standard input. fflush
        // pushes the bytes into the file, and lseek rewinds the descriptor, whose position
        // otherwise sits at the end after the write.
        std::FILE* file = std::tmpfile();
        std::fputs(input.c_str(), file);
        std::fflush(file);
        ::lseek(fileno(file), 0, SEEK_SET);
        // Descriptor 0 is saved, pointed at the file while zelvan runs, and then restored. Later
        // reads of standard input in this process are therefore unaffected.
        const int saved = ::dup(0);
        ::dup2(fileno(file), 0);
        ToolRun run = zelvan(args);
        ::dup2(saved, 0);
        ::close(saved);
        std::fclose(file);
        return run;
    }

    // Example: with dir "/tmp/t" and sub "lin" this gives "--data=/tmp/t/lin". Separate
    // subdirectories let two members be signed in at once.
    std::string data(const std::string& sub = "") const { return "--data=" + (dir / sub).string(); }

    ToolRun login(const std::string& email, const std::string& password, const std::string& sub = "") {
        // The password goes in as a line on standard input, never as an argument, so the tests can
        // check that it appears in no output.
        return withInput({"login", email, "--service", service.address(), "--json", data(sub)}, password + "\n");
    }

    json jsonOf(const std::vector<std::string>& args) {
        const ToolRun run = zelvan(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Parsing with exceptions turned off yields a discarded value on bad output, so the
        // caller's comparisons fail instead of the test aborting.
        return json::parse(run.out, nullptr, false);
    }

    zv::testing::LiveService service;
};

TEST_F(ClientCommands, SignsInWithTheRightPasswordOnlyAndNeverShowsIt) {
    registerMember("lin@example.com", "lin-pass-1", "Lin");
    const ToolRun wrong = login("lin@example.com", "not-her-pass");
    // A wrong password exits 2, and afterwards the store still reports nothing stored.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("refused: wrong user name or password"), npos) << wrong.err;
    EXPECT_EQ(jsonOf({"profile", "show", "--json", data()})["stored"], false);
    // The address given with a failed sign-in is not kept either.
    std::stringstream defaults;
    defaults << std::ifstream(dir / "user-defaults").rdbuf();
    EXPECT_EQ(defaults.str().find(service.address()), npos) << defaults.str();

    const ToolRun right = login("lin@example.com", "lin-pass-1");
    ASSERT_EQ(right.exitCode, 0) << right.err;
    const json signedIn = json::parse(right.out);
    EXPECT_EQ(signedIn["email"], "lin@example.com");
    EXPECT_EQ(signedIn["name"], "Lin");
    EXPECT_EQ(signedIn["service"], service.address());
    // Neither password may appear in the output or the error text of either sign-in.
    for (const ToolRun* run : {&wrong, &right}) {
        for (const char* password : {"not-her-pass", "lin-pass-1"}) {
            EXPECT_EQ((run->out + run->err).find(password), npos) << run->out << run->err;
        }
    }
    const json profile = jsonOf({"profile", "show", "--json", data()});
    EXPECT_EQ(profile["stored"], true);
    EXPECT_EQ(profile["nickNameP"], "Lin");

    // The address is remembered; another member is turned away while Lin is signed in here.
    registerMember("mei@example.com", "mei-pass-1", "Mei");
    // No --service is given here, so the address remembered from Lin's sign-in is used.
    const ToolRun other = withInput({"login", "mei@example.com", data()}, "mei-pass-1\n");
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("signed in here as lin@example.com: zelvan logout first"), npos) << other.err;
    EXPECT_EQ(jsonOf({"profile", "show", "--json", data()})["nickNameP"], "Lin");
}

TEST_F(ClientCommands, UploadSendsEachRecordOnceAndSignOutWaitsForIt) {
    // Tracking is simulated from a fixed start, so records exist locally before anyone signs in.
    ASSERT_EQ(zelvan({"track", "simulate", "--minutes=30", "--start=2026-03-04 10:00:00", data()}).exitCode, 0);
    const json tracked = jsonOf({"payload", "--json", data()});
    const int count = tracked["records"];
    ASSERT_GT(count, 1);
    registerMember("lin@example.com", "lin-pass-1", "Lin");
    ASSERT_EQ(login("lin@example.com", "lin-pass-1").exitCode, 0);

    // Logout is refused with exit 2 while tracked records are still waiting. The message names
    // their count and the start time given above.
    const ToolRun refused = zelvan({"logout", data()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(std::to_string(count) + " records since 2026-03-04 10:00:00.000 have not been uploaded"),
              npos)
        << refused.err;

    const json sent = jsonOf({"upload", "--json", data()});
    EXPECT_EQ(sent["records"], count);
    EXPECT_EQ(sent["stored"], count);
    const auto records = jsonOf({"export", "--format=json", data()});
    const std::string newest = records.back()["caseDate"];
    // Example: a newest caseDate of "2026-03-04 10:29:00.000" keeps its first 20 characters,
    // "2026-03-04 10:29:00.", and gains "001".
    EXPECT_EQ(sent["next_since"], newest.substr(0, 20) + "001") << newest;  // one millisecond on

    // After a full upload nothing is due, which is still exit 0.
    const ToolRun again = zelvan({"upload", data()});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.out.find("nothing to send"), npos) << again.out;

    // An earlier --since resends every record. The service stores none of them because each slot
    // already holds a row.
    const json resent = jsonOf({"upload", "--since", "2026-03-04 00:00:00", "--json", data()});
    EXPECT_EQ(resent["records"], count);
    EXPECT_EQ(resent["stored"], 0);

    const ToolRun out = zelvan({"logout", data()});
    EXPECT_EQ(out.exitCode, 0) << out.err;
    // A successful logout removes the local store, so a later upload exits 1.
    EXPECT_FALSE(fs::exists(dir / "Zelvan_Fitness.sqlite"));
    EXPECT_EQ(zelvan({"upload", data()}).exitCode, 1);
}

TEST_F(ClientCommands, PostsAndListsOwnStatusesAndMentions) {
    registerMember("lin@example.com", "lin-pass-1", "Lin");
    registerMember("mei@example.com", "mei-pass-1", "Mei");
    ASSERT_EQ(login("lin@example.com", "lin-pass-1", "lin").exitCode, 0);
    ASSERT_EQ(login("mei@example.com", "mei-pass-1", "mei").exitCode, 0);

    // A mention of Mei plus the characters <, > and &, which must come back unchanged in the
    // listed content.
    const std::string text = "Morning run @Mei: 5 km <fast> & back";
    const json posted = jsonOf({"post", text, "--json", data("lin")});
    EXPECT_FALSE(posted["id"].get<std::string>().empty());

    const json own = jsonOf({"statuses", "--json", data("lin")});
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]["content"], text);
    EXPECT_EQ(own[0]["id"], posted["id"]);
    const json mentions = jsonOf({"statuses", "--mentions", "--json", data("mei")});
    ASSERT_EQ(mentions.size(), 1u);
    EXPECT_EQ(mentions[0]["nick_name"], "Lin");
    // Mei has posted nothing herself, so her own plain list reports an empty first page.
    EXPECT_NE(zelvan({"statuses", data("mei")}).out.find("no statuses on page 1"), npos);
    EXPECT_EQ(jsonOf({"statuses", "--page=2", "--json", data("lin")}).size(), 0u);

    // 141 characters is one over the limit and exits 2.
    const ToolRun tooLong = zelvan({"post", std::string(141, 'x'), data("lin")});
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_NE(tooLong.err.find("longer than 140 characters"), npos) << tooLong.err;
}

TEST_F(ClientCommands, AnUnreachableServiceOrNoAccountMovesAndStoresNothing) {
    ASSERT_EQ(zelvan({"track", "simulate", "--minutes=20", "--start=2026-03-04 10:00:00", data()}).exitCode, 0);
    registerMember("lin@example.com", "lin-pass-1", "Lin");
    ASSERT_EQ(login("lin@example.com", "lin-pass-1").exitCode, 0);
    const json due = jsonOf({"payload", "--json", data()});
    // The due records are captured before the service stops, so they can be compared after the
    // failed calls.
    service.stop();

    for (const std::vector<std::string>& args : {std::vector<std::string>{"upload", data()},
                                                 std::vector<std::string>{"statuses", data()},
                                                 std::vector<std::string>{"post", "hello", data()}}) {
        const ToolRun run = zelvan(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find("cannot reach the service at " + service.address()), npos) << run.err;
    }
    // Failed uploads leave the pending records exactly as they were.
    EXPECT_EQ(jsonOf({"payload", "--json", data()}), due);
    // Signing in to an unreachable service exits 1 and stores no account in the new directory.
    const ToolRun relogin = login("lin@example.com", "lin-pass-1", "other");
    EXPECT_EQ(relogin.exitCode, 1);
    EXPECT_EQ(jsonOf({"profile", "show", "--json", data("other")})["stored"], false);

    // A directory where nobody ever signed in refuses every command that needs an account, logout
    // included, with exit 1.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"upload", data("fresh")},
                                                 std::vector<std::string>{"statuses", data("fresh")},
                                                 std::vector<std::string>{"post", "hello", data("fresh")},
                                                 std::vector<std::string>{"logout", data("fresh")}}) {
        const ToolRun run = zelvan(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find("not signed in"), npos) << run.err;
    }
    // A --service that is not usable is refused with exit 2, before the data directory is even
    // created.
    const ToolRun malformed = withInput({"login", "lin@example.com", "--service", "ftp://host", data("bad")}, "x\n");
    EXPECT_EQ(malformed.exitCode, 2);
    EXPECT_NE(malformed.err.find("--service"), npos);
    EXPECT_FALSE(fs::exists(dir / "bad"));
}

}  // namespace
