/*
 * Scans each .cpp file in the app's source directory for string keys. These are literals passed to
 * text, format or rowLabel, and literals shaped like keys. The test checks that the English and
 * Chinese string tables each define every key found, and that the update message holds exactly one
 * %@ placeholder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/Paths.h"
#include "platform/StringTable.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every string key the app's code names: arguments of the text helpers, and any literal
// spelt as a key (capitals, digits and underscores).
std::set<std::string> keysUsedByTheApp() {
    const std::regex helper(R"((?:text|format|rowLabel)\(\s*"([^"]+)\")");
    // A literal counts as a key when it starts with a capital letter and has an underscore after
    // its first run of capitals and digits; OK is matched on its own.
    const std::regex keyLike(R"re("([A-Z][A-Z0-9]*_[A-Z0-9_]+|OK)")re");
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(ZV_FIXTURE_DIR "/../../src/app")) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string source = readAll(entry.path());
        for (const std::regex* pattern : {&helper, &keyLike}) {
            for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it) {
                keys.insert((*it)[1]);
            }
        }
    }
    return keys;
}

TEST(StringKeysTest, EveryKeyTheAppUsesIsInBothTables) {
    const std::set<std::string> keys = keysUsedByTheApp();
    // The minimum count and the known key guard against a pattern or path that silently finds
    // nothing.
    ASSERT_GT(keys.size(), 20u);
    ASSERT_TRUE(keys.count("update_version_message"));
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        std::string error;
        const auto table = zv::platform::StringTable::parse(
            readAll(zv::platform::Paths::resourceDirectory() + "/strings/" + language + ".strings"), &error);
        ASSERT_TRUE(table) << error;
        for (const std::string& key : keys) EXPECT_TRUE(table->find(key)) << key;
        const std::string update = *table->find("update_version_message");
        EXPECT_NE(update.find("%@"), std::string::npos);
        // Equal first and last positions mean the placeholder appears only once.
        EXPECT_EQ(update.find("%@"), update.rfind("%@")) << "one placeholder only";
    }
}

}  // namespace
