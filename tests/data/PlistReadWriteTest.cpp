/*
 * Tests the property-list settings store. GenerationFile and createFile copy a shipped resource
 * into a private documents directory, while fileFullPath and hasFile refuse anything but a plain
 * file name. readFromFile looks up dotted key paths, with ALL_DIC returning the whole root
 * dictionary and logging it. Each test gets a fresh temporary root whose documents directory is
 * not created until first needed, captures log lines through a scoped sink, and restores the
 * resource directory in TearDown. Malformed content, unknown value kinds and unreadable paths each
 * give nullopt with a logged reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/PlistReadWrite.h"
#include "platform/Log.h"
#include "platform/Paths.h"

using namespace zv::data;
using Array = PropertyList::Array;
using Dictionary = PropertyList::Dictionary;

namespace {

// The whole file as bytes; a missing file reads as empty.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Permission bits only (07777 masks off the file type), or 0 when stat fails, so a missing path
// never matches 0600 or 0700.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// mkdtemp fills in the X's in place; an empty string is returned on failure.
std::string makeTempDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "zv-plist-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

class PlistReadWriteTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Clears any override a test made, so the shipped resources come back for the next test.
        zv::platform::Paths::setResourceDirectory(std::nullopt);
        std::filesystem::remove_all(root_);
    }

    // A settings file put straight into the documents directory.
    void place(const std::string& name, const std::string& contents) {
        // Created here because the documents directory does not exist until first needed.
        zv::platform::Paths::createDirectories(docs_);
        std::ofstream(docs_ + "/" + name, std::ios::binary) << contents;
    }

    // True if any captured line starts with the prefix; tests that check case by case clear lines_
    // first.
    bool logged(std::string_view prefix) const {
        for (const std::string& line : lines_) {
            if (line.starts_with(prefix)) return true;
        }
        return false;
    }

    // Member order matters: root_, then docs_ built from it, then the documents override, then the
    // sink.
    const std::string root_ = makeTempDir();
    const std::string docs_ = root_ + "/data/docs";  // not there until first needed
    zv::platform::ScopedDocumentsDirectory documents_{docs_};
    std::vector<std::string> lines_;
    // lines_ is declared before sink_, so it exists before logging starts and outlives the sink.
    zv::platform::ScopedLogSink sink_{[this](std::string_view line) { lines_.emplace_back(line); }};
};

}  // namespace

TEST_F(PlistReadWriteTest, GenerationFileSeedsAPrivateCopyAndNeverReplacesIt) {
    const std::string shipped = contentsOf(zv::platform::Paths::resourceDirectory() + "/Me.plist");
    ASSERT_FALSE(shipped.empty());
    EXPECT_FALSE(PlistReadWrite::hasFile("Me.plist"));

    PlistReadWrite::GenerationFile("Me.plist");
    const std::string copy = docs_ + "/Me.plist";
    EXPECT_EQ(PlistReadWrite::fileFullPath("Me.plist"), copy);
    EXPECT_TRUE(PlistReadWrite::hasFile("Me.plist"));
    EXPECT_EQ(contentsOf(copy), shipped);
    // The copy is owner-only at 0600, and each created directory is 0700, including the
    // intermediate data directory.
    EXPECT_EQ(modeOf(copy), 0600u);
    EXPECT_EQ(modeOf(docs_), 0700u);
    EXPECT_EQ(modeOf(root_ + "/data"), 0700u);

    // Overwriting by hand and seeding again shows that GenerationFile keeps an existing copy and
    // that createFile returns false rather than replacing it.
    place("Me.plist", "edited by hand");
    PlistReadWrite::GenerationFile("Me.plist");
    EXPECT_FALSE(PlistReadWrite::createFile("Me.plist"));
    EXPECT_EQ(contentsOf(copy), "edited by hand");
    // Nothing else (no half-written temporary) is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(docs_), {}), 1);
}

TEST_F(PlistReadWriteTest, CreateFileFailsCleanlyWithoutAResourceOrWithABadName) {
    // With a missing resource directory both creation calls fail; the documents directory is
    // created but left empty.
    zv::platform::Paths::setResourceDirectory(root_ + "/no-resources");
    EXPECT_FALSE(PlistReadWrite::createFile("Me.plist"));
    PlistReadWrite::GenerationFile("Me.plist");
    EXPECT_FALSE(PlistReadWrite::hasFile("Me.plist"));
    EXPECT_TRUE(std::filesystem::is_empty(docs_));

    zv::platform::Paths::setResourceDirectory(std::nullopt);
    // Each of these names is empty, a dot entry, or leads through a directory, so all three calls
    // reject it.
    for (const char* bad : {"", ".", "..", "../Me.plist", "sub/Me.plist", "/etc/passwd"}) {
        EXPECT_EQ(PlistReadWrite::fileFullPath(bad), std::nullopt) << bad;
        EXPECT_FALSE(PlistReadWrite::createFile(bad)) << bad;
        EXPECT_FALSE(PlistReadWrite::hasFile(bad)) << bad;
    }
}

TEST_F(PlistReadWriteTest, ShippedSettingsHoldThePickerListsWithElementIEqualToI) {
    PlistReadWrite::GenerationFile("Me.plist");

    const auto all = PlistReadWrite::readFromFile("Me.plist", "ALL_DIC");
    ASSERT_TRUE(all.has_value());
    ASSERT_NE(all->as<Dictionary>(), nullptr);
    EXPECT_EQ(all->as<Dictionary>()->size(), 1u);
    // ALL_DIC logs the root in a brace-and-parenthesis text form; only its start is matched.
    EXPECT_TRUE(logged("plist Dic = {MeEdit = {goal_type = (0, 1, 2); heightP = ((0, 1, 2), (0, 1,"));

    EXPECT_EQ(PlistReadWrite::readFromFile("Me.plist", "MeEdit.goal_type"), PropertyList(Array{0, 1, 2}));

    // Each picker key with its number of components; each component is a list of at least two
    // digits whose element i equals i.
    for (auto [key, components] : {std::pair{"heightP", 3u}, {"weightP", 3u}, {"walkLengthP", 2u}, {"runLengthP", 2u}}) {
        SCOPED_TRACE(key);
        const auto picker = PlistReadWrite::readFromFile("Me.plist", std::string("MeEdit.") + key);
        ASSERT_TRUE(picker && picker->as<Array>());
        ASSERT_EQ(picker->as<Array>()->size(), components);
        for (const PropertyList& component : *picker->as<Array>()) {
            ASSERT_NE(component.as<Array>(), nullptr);
            const Array& digits = *component.as<Array>();
            EXPECT_GE(digits.size(), 2u);
            for (std::size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(digits[i], PropertyList(static_cast<int>(i)));
        }
    }
}

TEST_F(PlistReadWriteTest, MissingFileOrKeyPathGivesNothing) {
    EXPECT_EQ(PlistReadWrite::readFromFile("Me.plist", "ALL_DIC"), std::nullopt);
    EXPECT_TRUE(logged("file will read are not exists"));

    PlistReadWrite::GenerationFile("Me.plist");
    // Paths that miss, step into an array, have an empty segment, or differ only in case all give
    // nullopt, so lookup is case-sensitive and walks only dictionaries.
    for (const char* path : {"MeEdit.nothing", "Nothing", "MeEdit.goal_type.0", "MeEdit.", ".MeEdit", "", "meedit"}) {
        EXPECT_EQ(PlistReadWrite::readFromFile("Me.plist", path), std::nullopt) << path;
    }
}

TEST_F(PlistReadWriteTest, ReadsEveryValueKindOfAHandWrittenFile) {
    // Covers entities, CDATA, a comment between entries, whitespace kept in a string but trimmed
    // around an integer, both booleans, and nested empty arrays.
    place("Kinds.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <!-- a comment between entries -->
  <key>text</key><string>步数 &amp; <![CDATA[<raw>]]></string>
  <key>blank</key><string> </string>
  <key>count</key><integer> -42 </integer>
  <key>ratio</key><real>0.25</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>outer</key><dict><key>inner</key><dict><key>deep</key><array><integer>7</integer><array/></array></dict></dict>
</dict>
</plist>
)");
    const auto read = [](const char* path) { return PlistReadWrite::readFromFile("Kinds.plist", path); };
    EXPECT_EQ(read("text"), PropertyList("步数 & <raw>"));
    EXPECT_EQ(read("blank"), PropertyList(" "));
    EXPECT_EQ(read("count"), PropertyList(-42));
    EXPECT_EQ(read("ratio"), PropertyList(0.25));
    EXPECT_EQ(read("on"), PropertyList(true));
    EXPECT_EQ(read("off"), PropertyList(false));
    EXPECT_EQ(read("outer.inner.deep"), PropertyList(Array{7, Array{}}));
    ASSERT_TRUE(read("ALL_DIC"));
    // The logged dump lists the keys in sorted order and quotes the string values.
    EXPECT_TRUE(logged(R"(plist Dic = {blank = " "; count = -42; off = false; on = true; outer = {inner = {deep = (7, ())}}; ratio = 0.25; text = "步数 & <raw>"})"));
}

TEST_F(PlistReadWriteTest, MalformedFilesGiveNothingAndAreLogged) {
    const std::string shipped = contentsOf(zv::platform::Paths::resourceDirectory() + "/Me.plist");
    // Each case breaks a different rule: non-XML or truncated input, a root that is not a single
    // dictionary, unpaired keys or values, bad numbers, an element inside a string, an unsupported
    // kind such as date, or an undefined entity.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not XML", "MeEdit = {goal_type = (0, 1, 2)}"},
        {"truncated", shipped.substr(0, shipped.size() / 2)},
        {"other root", "<html><dict/></html>"},
        {"empty plist", "<plist/>"},
        {"two values", "<plist><dict/><dict/></plist>"},
        {"root is no dictionary", "<plist><array><integer>1</integer></array></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><integer>1</integer></dict></plist>"},
        {"bad integer", "<plist><dict><key>a</key><integer>12a</integer></dict></plist>"},
        {"integer overflow", "<plist><dict><key>a</key><integer>99999999999999999999</integer></dict></plist>"},
        {"empty integer", "<plist><dict><key>a</key><integer/></dict></plist>"},
        {"bad real", "<plist><dict><key>a</key><real>one</real></dict></plist>"},
        {"element in string", "<plist><dict><key>a</key><string><b>x</b></string></dict></plist>"},
        {"unknown kind", "<plist><dict><key>a</key><date>2011-05-07T09:30:00Z</date></dict></plist>"},
        {"undefined entity", "<plist><dict><key>a</key><string>&nope;</string></dict></plist>"},
    };
    for (const auto& [what, contents] : cases) {
        SCOPED_TRACE(what);
        // Cleared for each case, so the log check sees only this case's lines.
        lines_.clear();
        place("Bad.plist", contents);
        EXPECT_EQ(PlistReadWrite::readFromFile("Bad.plist", "ALL_DIC"), std::nullopt);
        EXPECT_TRUE(logged(docs_ + "/Bad.plist is not a settings file: "));
    }

    // A directory in place of the file fails at reading and is logged differently from a parse
    // failure.
    std::filesystem::create_directory(docs_ + "/Dir.plist");
    EXPECT_EQ(PlistReadWrite::readFromFile("Dir.plist", "ALL_DIC"), std::nullopt);
    EXPECT_TRUE(logged("cannot read " + docs_ + "/Dir.plist"));
}
