/*
 * Checks MessageHtml's sanitizer with tables of input and expected output. Text and character
 * references pass through, a small set of tags is rebuilt in one normal form, and anything else is
 * escaped as text. Picture sources are resolved against the service base given to the constructor.
 * pictureAddress and linkAddress are also tested directly for the address rules behind that
 * resolution.
 */
#include <gtest/gtest.h>

#include "app/MessageHtml.h"

namespace zv::app {
namespace {

// Picture sources given as a path, such as /upload/c.png, are joined to this base.
constexpr const char* kBase = "http://127.0.0.1:8080";

// From the table: br and p lose every attribute, a keeps only an allowed href, and tags without
// one are escaped whole. An open a is closed by the next a, by its enclosing p's close or at the
// end. Stray closing tags are escaped, and comments vanish unless left open. References are
// decoded and the text re-escaped, except lone surrogate code points, whose references are escaped
// as written.
TEST(MessageHtmlTest, KeepsTextAndTheAllowedTagsAndEscapesTheRest) {
    struct Case {
        const char* html;
        const char* safe;
    } cases[] = {
        {"跑了 5 公里，好累！ランニング", "跑了 5 公里，好累！ランニング"},
        {"a < b && c > d \"q\" 'x'", "a &lt; b &amp;&amp; c &gt; d &quot;q&quot; 'x'"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert('x')&lt;/script&gt;"},
        {"<SCRIPT src=\"http://evil.org/x.js\">", "&lt;SCRIPT src=&quot;http://evil.org/x.js&quot;&gt;"},
        {"<b onmouseover=\"x()\">bold</b>", "&lt;b onmouseover=&quot;x()&quot;&gt;bold&lt;/b&gt;"},
        {"one<br>two<BR/>three<br />", "one<br>two<br>three<br>"},
        {"<p style=\"color:red\" onclick=\"x()\">上午</p><P>下午", "<p>上午</p><p>下午</p>"},
        {"<a href=\"https://example.org/a?x=1&amp;y=2\" onclick=\"steal()\" target=_blank>link</a>",
         "<a href=\"https://example.org/a?x=1&amp;y=2\">link</a>"},
        {"<A HREF='mailto:coach@example.org'>mail</A>", "<a href=\"mailto:coach@example.org\">mail</a>"},
        {"<a href=\"javascript:alert(1)\">x</a>", "&lt;a href=&quot;javascript:alert(1)&quot;&gt;x&lt;/a&gt;"},
        {"<a href=\" jav&#x09;ascript:alert(1)\">x</a>",
         "&lt;a href=&quot; jav\tascript:alert(1)&quot;&gt;x&lt;/a&gt;"},
        {"<a href=\"file:///etc/passwd\">x</a>", "&lt;a href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt;"},
        {"<a>no address</a>", "&lt;a&gt;no address&lt;/a&gt;"},
        {"<a href=\"http://a.org\">one<a href=\"http://b.org\">two</a>",
         "<a href=\"http://a.org\">one</a><a href=\"http://b.org\">two</a>"},
        {"<p><a href=\"http://a.org\">open", "<p><a href=\"http://a.org\">open</a></p>"},
        {"<p><a href=\"http://a.org\">x</p>after", "<p><a href=\"http://a.org\">x</a></p>after"},
        {"</p></a>stray", "&lt;/p&gt;&lt;/a&gt;stray"},
        {"text <b", "text &lt;b"},
        {"<img src=\"http://x.org/a.png", "&lt;img src=&quot;http://x.org/a.png"},
        {"1 <3 2, a<-b", "1 &lt;3 2, a&lt;-b"},
        {"<!-- note -->shown<!-- open", "shown&lt;!-- open"},
        {"&lt;script&gt; &#27700; &amp;lt;", "&lt;script&gt; 水 &amp;lt;"},
        {"lone &#xD800; &#57343; pair", "lone &amp;#xD800; &amp;#57343; pair"},
        {"<p>a</p >", "<p>a</p>"},
    };
    const MessageHtml sanitizer(kBase);
    // The input is streamed into the failure message so a failing row can be identified.
    for (const Case& c : cases) EXPECT_EQ(sanitizer.sanitize(c.html), c.safe) << c.html;
}

// img keeps only src, which must be an absolute http or https address with a host, or a path
// starting with a single slash. Spaces, non-ASCII characters and decoded quotes in the address are
// percent-encoded; for example 跑步 becomes its UTF-8 bytes in %XX form. Protocol-relative,
// relative, data and file sources, and an img without src, are escaped as text.
TEST(MessageHtmlTest, LoadsPicturesOnlyFromTheWeb) {
    struct Case {
        const char* html;
        const char* safe;
    } cases[] = {
        {"<img src=\"/upload/a_t.jpg\" onerror=\"x()\" width=9000>",
         "<img src=\"http://127.0.0.1:8080/upload/a_t.jpg\">"},
        {"<IMG SRC='https://pics.example.org/b.gif'>", "<img src=\"https://pics.example.org/b.gif\">"},
        {"<img src=/upload/c.png>", "<img src=\"http://127.0.0.1:8080/upload/c.png\">"},
        {"<img src=\"/upload/跑步 1.png\">",
         "<img src=\"http://127.0.0.1:8080/upload/%E8%B7%91%E6%AD%A5%201.png\">"},
        {"<img src=\"http://x.org/a&quot; onerror=&quot;x().png\">",
         "<img src=\"http://x.org/a%22%20onerror=%22x().png\">"},
        {"<img src=file:///etc/passwd>", "&lt;img src=file:///etc/passwd&gt;"},
        {"<img src=\"FILE:/home/a.png\">", "&lt;img src=&quot;FILE:/home/a.png&quot;&gt;"},
        {"<img src=\"//evil.org/a.png\">", "&lt;img src=&quot;//evil.org/a.png&quot;&gt;"},
        {"<img src=\"upload/a.png\">", "&lt;img src=&quot;upload/a.png&quot;&gt;"},
        {"<img src=\"data:image/png;base64,AAAA\">", "&lt;img src=&quot;data:image/png;base64,AAAA&quot;&gt;"},
        {"<img src=\"http:///a.png\">", "&lt;img src=&quot;http:///a.png&quot;&gt;"},
        {"<img alt=\"no source\">", "&lt;img alt=&quot;no source&quot;&gt;"},
    };
    const MessageHtml sanitizer(kBase);
    for (const Case& c : cases) EXPECT_EQ(sanitizer.sanitize(c.html), c.safe) << c.html;
}

TEST(MessageHtmlTest, ResolvesPictureAddressesAgainstTheService) {
    // The path is trimmed of spaces before joining, and the base's scheme and port are kept.
    EXPECT_EQ(MessageHtml("https://svc.example.org:8443").pictureAddress(" /p/x.jpg "),
              "https://svc.example.org:8443/p/x.jpg");
    // No address comes back for an empty base, an empty path or a path starting with a slash and a
    // backslash.
    EXPECT_EQ(MessageHtml("").pictureAddress("/p/x.jpg"), std::nullopt);
    EXPECT_EQ(MessageHtml(kBase).pictureAddress(""), std::nullopt);
    EXPECT_EQ(MessageHtml(kBase).pictureAddress("/\\evil.org/x.jpg"), std::nullopt);
    // linkAddress refuses a mailto with nothing after it, and lowercases the scheme and host of an
    // accepted address.
    EXPECT_EQ(MessageHtml::linkAddress("mailto:"), std::nullopt);
    EXPECT_EQ(MessageHtml::linkAddress("HTTPS://Example.org/a"), "https://example.org/a");
}

}  // namespace
}  // namespace zv::app
