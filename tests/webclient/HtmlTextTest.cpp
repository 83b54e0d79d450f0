/*
 * Table-driven checks of the HTML text helpers. One suite feeds markup to
 * stringByConvertingHTMLToPlainText. Another feeds character references to both unescaping
 * functions, which must agree. A last test walks gAsciiHTMLEscapeMap. Each Case carries a name, an
 * input and the exact expected output, so any change in spacing or decoding shows as a mismatch.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "webclient/HtmlText.h"

namespace {

using namespace zv::webclient;

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

// Lets GoogleTest print a parameter by its case name in failure messages instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PlainTextTest : public testing::TestWithParam<Case> {};

TEST_P(PlainTextTest, Converts) { EXPECT_EQ(stringByConvertingHTMLToPlainText(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainTextTest,
    testing::Values(
        Case{"BlockEndSeparatesWords", "one</p>two", "one two"},
        Case{"InlineEndJoinsWords", "one</b>two", "onetwo"},
        Case{"ClosingTagNameIsLowerCased", "one</DIV>two<p>three</SPAN>four", "one twothreefour"},
        Case{"LeadingSpaceAndTagLeaveNoTrace", " \n <p>Hello world", "Hello world"},
        Case{"CommentLeavesNoTrace", "one<!-- a <b> comment -->two", "onetwo"},
        Case{"UnterminatedCommentRunsToEnd", "one<!-- never closed</p>two", "one"},
        Case{"OpeningAndEmptyTagsVanish", "a<br/>b<img src=\"x.png\">c", "abc"},
        Case{"WhiteSpaceRunShrinks", "line\r\n\t \fnext", "line next"},
        Case{"TrailingWhiteSpaceDropped", "end \n", "end"},
        Case{"UnicodeLineBreaksAreWhiteSpace", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xC2\x85" "d", "a b c d"},
        Case{"OtherMultiByteTextKept", "caf\xC3\xA9 \xE2\x80\xA6 \xE4\xBD\xA0", "caf\xC3\xA9 \xE2\x80\xA6 \xE4\xBD\xA0"},
        Case{"ReferencesDecodedAfterTagsGo", "&lt;b&gt; x &amp; y</p>", "<b> x & y "},
        // The separator is decided when the tag name has been read, while ">" is still
        // ahead, so a closing block tag at the very end leaves one space.
        Case{"BlockEndAtEnd", "a</p>", "a "},
        Case{"BlockEndCutBeforeBracket", "a</p", "a"},
        Case{"EmptyInput", "", ""}));

class UnescapeTest : public testing::TestWithParam<Case> {};

// Both functions get the same cases, so a change to one must be mirrored in the other.
TEST_P(UnescapeTest, Decodes) {
    EXPECT_EQ(gtm_stringByUnescapingFromHTML(GetParam().input), GetParam().expected);
    EXPECT_EQ(stringByDecodingHTMLEntities(GetParam().input), GetParam().expected);
}

// Numeric decoding is bounded: zero, 65535, surrogates and code points above 65535 are left as
// written, while 65534 is the highest value decoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnescapeTest,
    testing::Values(
        Case{"Named", "a &amp; b", "a & b"}, Case{"Decimal", "a &#38; b", "a & b"},
        Case{"Hex", "&#x26;&#X26;&#x3C;", "&&<"}, Case{"Apostrophe", "it&apos;s", "it's"},
        Case{"LongestName", "&thetasym;", "\xCF\x91"},
        Case{"MultiByteResults", "caf&eacute; &#20320; &#x20AC;", "caf\xC3\xA9 \xE4\xBD\xA0 \xE2\x82\xAC"},
        Case{"ElevenCharactersStay", "&#123456789;", "&#123456789;"},
        Case{"UnknownNameStays", "&bogus; &nbsp", "&bogus; &nbsp"},
        Case{"UpperCaseNameStays", "&AMP;", "&AMP;"}, Case{"DecimalZeroStays", "&#0;", "&#0;"},
        Case{"TooShortStays", "&; &a; &#;", "&; &a; &#;"},
        Case{"NotANumberStays", "&#x; &#xZZ; &#+38; &#3a;", "&#x; &#xZZ; &#+38; &#3a;"},
        Case{"HighestDecoded", "&#65534;", "\xEF\xBF\xBE"}, Case{"FFFFStays", "&#65535;&#xFFFF;", "&#65535;&#xFFFF;"},
        Case{"AboveBmpStays", "&#x1F600;", "&#x1F600;"},
        Case{"SurrogateStays", "&#xD800;&#57343;", "&#xD800;&#57343;"},
        Case{"DecodedOnce", "&amp;lt;", "&lt;"},
        Case{"SemicolonMustPrecedeNextAmpersand", "&lt&gt;", "&lt>"},
        Case{"NoAmpersandUnchanged", "plain text; 100%", "plain text; 100%"},
        Case{"InvalidUtf8PassesThrough", "\xFF&lt;\xC3", "\xFF<\xC3"}));

TEST(EscapeMapTest, HoldsEveryHtml4ReferenceOnce) {
    std::set<std::string_view> names;
    std::size_t longest = 0;
    // For each entry the name must be framed by & and ;, and decoding it must give the same text
    // as the decimal reference built from its uchar.
    for (const auto& entry : gAsciiHTMLEscapeMap) {
        EXPECT_TRUE(entry.escapeSequence.starts_with('&') && entry.escapeSequence.ends_with(';'))
            << entry.escapeSequence;
        names.insert(entry.escapeSequence);
        longest = std::max(longest, entry.escapeSequence.size());
        // Every reference decodes to its own character.
        const std::string decoded = gtm_stringByUnescapingFromHTML(entry.escapeSequence);
        EXPECT_NE(decoded, entry.escapeSequence);
        EXPECT_EQ(decoded, gtm_stringByUnescapingFromHTML("&#" + std::to_string(entry.uchar) + ";"));
    }
    // 253 distinct names are expected; the longest, ten characters, matches &thetasym; in the
    // cases above.
    EXPECT_EQ(names.size(), 253u);
    EXPECT_EQ(longest, 10u);
}

}  // namespace
