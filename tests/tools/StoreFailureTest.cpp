/*
 * Runs the zelvan tool in-process against a store in a fresh temporary folder and checks how it
 * reacts when the store or its folder cannot be used. The cases are a directory in the store's
 * place, a file in the folder's place, read-only permissions, a lock held by another connection
 * and a file of garbage. Each refusal must exit with 1, name the problem on standard error and
 * print no "stored" confirmation. A damaged store must instead let the command go on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ToolRun.h"
#include "data/SqliteDatabase.h"

using zv::testing::zelvan;
namespace fs = std::filesystem;

namespace {

class StoreFailure : public zv::testing::TempDirTest {
protected:
    fs::path store() const { return dir / "Zelvan_Fitness.sqlite"; }
    std::string data() const { return "--data=" + dir.string(); }
    // Two commands that write to the store, and at 24 four that only read it; each passes --data=
    // with the test's own folder, so no command touches a store outside it.
    std::vector<std::vector<std::string>> writers() const {
        return {{"track", "simulate", "--minutes=15", "--start=2026-03-04 10:00:00", data()},
                {"profile", "set", "weightP=70", data()}};
    }
    std::vector<std::vector<std::string>> readers() const {
        return {{"profile", "show", data()},
                {"records", "--day=2026-03-04", data()},
                {"export", data()},
                {"payload", "--since=2026-03-04 00:00:00", data()}};
    }
    // All three checks are EXPECTs, so every command in the list is tried even after one fails,
    // and the first argument names the command that failed.
    void expectRefused(const std::vector<std::vector<std::string>>& commands, const std::string& problem) {
        for (const auto& args : commands) {
            const auto run = zelvan(args);
            EXPECT_EQ(run.exitCode, 1) << args[0] << ": " << run.out;
            EXPECT_NE(run.err.find(problem), std::string::npos) << args[0] << ": " << run.err;
            EXPECT_EQ(run.out.find("stored"), std::string::npos) << args[0] << ": " << run.out;
        }
    }
};

// Permissions do not stop root, which CI runs as.
bool permissionsApply() { return geteuid() != 0; }

// A directory at the store's path can't be opened as a database, by writers and readers alike.
TEST_F(StoreFailure, ADirectoryWhereTheStoreBelongsIsRefused) {
    fs::create_directory(store());
    expectRefused(writers(), "cannot be opened");
    expectRefused(readers(), "cannot be opened");
}

TEST_F(StoreFailure, AFileWhereTheDataDirectoryBelongsIsRefused) {
    std::ofstream(dir / "plain") << "not a directory";
    const auto run = zelvan({"profile", "show", "--data", (dir / "plain").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot create the data directory"), std::string::npos) << run.err;
}

TEST_F(StoreFailure, AReadOnlyStoreIsRefused) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root";
    // The first save creates the store file, so the permission change below has a file to act on.
    ASSERT_EQ(zelvan({"profile", "set", "weightP=80", data()}).exitCode, 0);
    fs::permissions(store(), fs::perms::owner_read);
    expectRefused(writers(), "cannot be opened");
    expectRefused(readers(), "cannot be opened");
}

TEST_F(StoreFailure, AnUnwritableDataDirectoryIsRefused) {
    if (!permissionsApply()) GTEST_SKIP() << "running as root";
    // Read and search but no write leaves the folder unable to take new files, and the message
    // must carry the store's full path.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    expectRefused(writers(), store().string());
    expectRefused(readers(), store().string());
    // Restores write access so TearDown's remove_all can delete the folder; since the checks above
    // are EXPECTs, this line is reached even when they fail.
    fs::permissions(dir, fs::perms::owner_all);
}

TEST_F(StoreFailure, ASaveThatFailsIsReportedAndTheValueNotEchoed) {
    ASSERT_EQ(zelvan({"profile", "set", "weightP=80", data()}).exitCode, 0);
    {
        // Another writer holds the store past the time a save waits for it.
        zv::data::SqliteDatabase other(store().string());
        // The open transaction holds the store until the end of this block, so the tool's save
        // below meets a locked database.
        zv::data::SqliteDatabase::Transaction holding(other);
        const auto run = zelvan({"profile", "set", "weightP=90", data()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("could not be saved: database is locked"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Once the lock is gone the weight still reads 80, so the failed save of 90 changed nothing.
    EXPECT_NE(zelvan({"profile", "show", "--json", data()}).out.find("\"weightP\":80"), std::string::npos);
}

TEST_F(StoreFailure, ADamagedStoreIsMovedAsideWithANoticeAndWorkGoesOn) {
    // 4096 bytes of 'x' are not a valid SQLite file.
    std::ofstream(store()) << std::string(4096, 'x');
    const auto run = zelvan({"profile", "set", "weightP=80", data()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
    EXPECT_NE(zelvan({"profile", "show", "--json", data()}).out.find("\"weightP\":80"), std::string::npos);
}

}  // namespace
