/*
 * Tests Paths, which resolves per-user directories from XDG variables with a HOME fallback and
 * creates them with mode 0700. It also covers the temporary directory, a scoped documents override
 * and the resource directory for a program path. Each test works in a fresh mkdtemp directory that
 * is removed afterwards. Environment changes go through ScopedEnv, so each is undone when its
 * scope ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/ScopedEnv.h"
#include "platform/Paths.h"

using namespace zv::platform;

namespace {

using zv::testing::ScopedEnv;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "zv-paths-XXXXXX";
        // mkdtemp fills in the X's in place, so pattern must be a writable buffer; afterwards it
        // holds the created path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Returns the permission bits of path, or 0 if it cannot be stat'ed, so a missing directory
    // fails any mode check.
    static unsigned mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    std::string root_;
};

struct Directory {
    const char* name;
    std::optional<std::string> (*get)();
    const char* variable;
    const char* underHome;
};

// Each getter, the XDG variable it reads and the directory under HOME used when that variable is
// unusable.
const Directory kDirectories[] = {
    {"documents", &Paths::documentsDirectory, "XDG_DATA_HOME", "/.local/share"},
    {"caches", &Paths::cachesDirectory, "XDG_CACHE_HOME", "/.cache"},
    {"application support", &Paths::applicationSupportDirectory, "XDG_CONFIG_HOME", "/.config"},
};

}  // namespace

TEST_F(PathsTest, PerUserDirectoriesFollowXdgAndAreCreatedPrivate) {
    const std::string home = root_ + "/home";
    for (const Directory& d : kDirectories) {
        SCOPED_TRACE(d.name);
        {
            ScopedEnv xdg(d.variable, (root_ + "/xdg").c_str());
            const std::string expected = root_ + "/xdg/zelvan-fitness";
            EXPECT_EQ(d.get(), expected);
            EXPECT_EQ(mode(expected), 0700u);
            // Missing levels are created private too, including the XDG directory itself.
            EXPECT_EQ(mode(root_ + "/xdg"), 0700u);
        }
        ScopedEnv homeEnv("HOME", home.c_str());
        // Unset, empty and relative values are all ignored in favour of HOME.
        for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
            ScopedEnv xdg(d.variable, unusable);
            EXPECT_EQ(d.get(), home + d.underHome + "/zelvan-fitness") << (unusable ? unusable : "(unset)");
        }
        ScopedEnv noXdg(d.variable, nullptr);
        ScopedEnv noHome("HOME", nullptr);
        // With neither variable set there is no directory at all, rather than a guess.
        EXPECT_EQ(d.get(), std::nullopt);
    }
}

TEST_F(PathsTest, DirectoryThatCannotBeCreatedIsNothing) {
    std::ofstream(root_ + "/file") << "x";
    // A regular file where the directory should be makes creation fail.
    ScopedEnv xdg("XDG_CACHE_HOME", (root_ + "/file").c_str());
    EXPECT_EQ(Paths::cachesDirectory(), std::nullopt);
    EXPECT_FALSE(Paths::createDirectories(root_ + "/file/below"));
}

TEST_F(PathsTest, DocumentsOverrideWinsAndIsRestored) {
    ScopedEnv xdg("XDG_DATA_HOME", (root_ + "/xdg").c_str());
    {
        // Overrides nest: each one restores the one it replaced when it goes out of scope.
        ScopedDocumentsDirectory outer(root_ + "/outer");
        {
            ScopedDocumentsDirectory inner(root_ + "/inner/docs");
            EXPECT_EQ(Paths::documentsDirectory(), root_ + "/inner/docs");
            EXPECT_EQ(mode(root_ + "/inner/docs"), 0700u);
        }
        EXPECT_EQ(Paths::documentsDirectory(), root_ + "/outer");
    }
    EXPECT_EQ(Paths::documentsDirectory(), root_ + "/xdg/zelvan-fitness");
}

TEST_F(PathsTest, CreateDirectoriesLeavesExistingLevelsAlone) {
    ASSERT_EQ(::mkdir((root_ + "/shared").c_str(), 0755), 0);
    ::chmod((root_ + "/shared").c_str(), 0755);
    EXPECT_TRUE(Paths::createDirectories(root_ + "/shared/a/b/"));
    EXPECT_EQ(mode(root_ + "/shared"), 0755u);
    EXPECT_EQ(mode(root_ + "/shared/a"), 0700u);
    EXPECT_EQ(mode(root_ + "/shared/a/b"), 0700u);
    // Repeating the call on an existing tree succeeds, while an empty path fails.
    EXPECT_TRUE(Paths::createDirectories(root_ + "/shared/a/b"));
    EXPECT_FALSE(Paths::createDirectories(""));
}

TEST_F(PathsTest, TemporaryDirectoryComesFromTmpdirWhenAbsolute) {
    // TMPDIR counts only when it is absolute; unset, empty or relative values fall back to /tmp.
    for (auto [value, expected] : {std::pair<const char*, const char*>{"/var/tmp/zv", "/var/tmp/zv"},
                                   {nullptr, "/tmp"}, {"", "/tmp"}, {"tmp", "/tmp"}}) {
        ScopedEnv tmpdir("TMPDIR", value);
        EXPECT_EQ(Paths::temporaryDirectory(), expected) << (value ? value : "(unset)");
    }
}

TEST_F(PathsTest, ResourcesAreFoundFromTheProgramInstalledOrInItsBuildTree) {
    for (const char* made : {"/usr/share/zelvan-fitness", "/build/share/zelvan-fitness",
                             "/build/stage/usr/share/zelvan-fitness"}) {
        ASSERT_TRUE(Paths::createDirectories(root_ + made));
    }
    // The fields as used here: the resource path relative to the program's directory, the build
    // tree's root and the build tree's resource directory.
    const Paths::ResourceLayout layout{"../share/zelvan-fitness", root_ + "/build", root_ + "/build/share/zelvan-fitness"};
    // The staged install inside the build root gets its own ../share because that directory
    // exists, while build programs whose ../share is absent get the build's. /build-other only
    // shares a text prefix with /build, and /opt gets its relative path even though nothing is
    // there.
    const struct {
        const char* program;
        const char* expected;
    } cases[] = {
        {"/usr/bin/zelvan", "/usr/share/zelvan-fitness"},
        {"/build/src/app/zelvan-fitness", "/build/share/zelvan-fitness"},
        {"/build/tests/platform_tests", "/build/share/zelvan-fitness"},
        {"/build/stage/usr/bin/zelvan", "/build/stage/usr/share/zelvan-fitness"},
        // Installed elsewhere without its resources: named where they belong, not the build's.
        {"/opt/zv/bin/zelvan", "/opt/zv/share/zelvan-fitness"},
        {"/build-other/bin/zelvan", "/build-other/share/zelvan-fitness"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::resourceDirectoryFor(root_ + c.program, layout), root_ + c.expected) << c.program;
    }
}
