/*
 * Checks that StringTable parses lines of the form "KEY" = "text"; and reports the first malformed
 * line by number. It also checks that the language is picked from locale variables and that the
 * shipped English and Chinese tables both parse with the same number of entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/ScopedEnv.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"

using zv::platform::StringTable;
using zv::testing::ScopedEnv;

TEST(StringTable, ParsesQuotedPairsAndRejectsMalformedLines) {
    // The input mixes a comment line, a blank line, a CRLF ending, leading spaces, no spaces
    // around '=', a space before ';', and escaped quotes and newline. All of these must parse to
    // exactly two entries.
    auto table = StringTable::parse("// wording\n\n\"A\" = \"one\";\r\n  \"B\"=\"say \\\"hi\\\"\\n\" ;\n");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size(), 2u);
    EXPECT_EQ(table->find("A"), "one");
    EXPECT_EQ(table->find("B"), "say \"hi\"\n");
    EXPECT_FALSE(table->find("C").has_value());
    for (const char* bad : {"\"A\" = \"one\"\n", "A = \"one\";", "\"A\" \"one\";", "\"A\" = \"one;"}) {
        std::string error;
        EXPECT_FALSE(StringTable::parse(std::string("\"ok\" = \"x\";\n") + bad, &error).has_value()) << bad;
        EXPECT_EQ(error, "line 2: expected \"KEY\" = \"text\";");
    }
}

TEST(StringTable, LanguageFollowsTheLocale) {
    // Clears the variables that could take precedence over LANG, so only LANG decides here.
    ScopedEnv language("LANGUAGE", nullptr), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    {
        ScopedEnv lang("LANG", "zh_CN.UTF-8");
        EXPECT_EQ(StringTable::languageFromEnvironment(), "zh");
    }
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    // A locale with no table of its own falls back to "en".
    EXPECT_EQ(StringTable::languageFromEnvironment(), "en");
}

TEST(StringTable, ShippedTablesLoadWithTheSameNumberOfTexts) {
    const std::string dir = zv::platform::Paths::resourceDirectory() + "/strings/";
    auto load = [&](const char* name) {
        std::ifstream file(dir + name);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return StringTable::parse(text);
    };
    const auto en = load("en.strings"), zh = load("zh.strings");
    ASSERT_TRUE(en && zh);
    EXPECT_GT(en->size(), 0u);
    // Equal counts catch a text added to one language but not the other.
    EXPECT_EQ(en->size(), zh->size());
}
