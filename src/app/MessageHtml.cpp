/*
 * Turns status HTML into a restricted page for display. sanitize scans the input, writing text
 * with its character references decoded once and re-escaped, and keeps only br, p, links with an
 * http(s) or mailto address, and pictures with an http(s) address; the source of any other tag is
 * written as escaped text, and comments closed by "-->" are dropped. A picture path with a single
 * leading slash is resolved against the base address given to the constructor. Kept p and a
 * elements are tracked on a stack and all closed at the end.
 */
#include "app/MessageHtml.h"

#include <QString>
#include <QUrl>
#include <utility>
#include <vector>

#include "webclient/HtmlText.h"

namespace zv::app {

namespace {

// ASCII white space only.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isNameCharacter(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

// ASCII-only: bytes of 0x80 and above, as in UTF-8 sequences, pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// Text written into the page: references decoded once, then the markup characters escaped.
void appendText(std::string& out, std::string_view text) {
    // Decoding comes before escaping, so "a &lt; b" becomes "a < b" and is written back as "a &lt;
    // b".
    for (const char c : webclient::gtm_stringByUnescapingFromHTML(text)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

// An address that the trimmed text stands for, leading and trailing controls and spaces
// aside (browsers ignore them too).
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::optional<std::string> webAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// The bytes are read as UTF-8, and QUrl parses them in its default tolerant mode.
QUrl parsed(std::string_view text) { return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))); }

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded
    std::size_t end = 0;  // just past the '>'
};

// The tag starting at `at` ('<'), or nothing when there is no tag name or no closing '>'
// outside quotes; the '<' is then text.
std::optional<Tag> readTag(std::string_view html, std::size_t at) {
    Tag tag;
    std::size_t i = at + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    // The name must start with a letter, so "<3" or "< b" stays text.
    if (i == html.size() || !isLetter(html[i])) return std::nullopt;
    while (i < html.size() && isNameCharacter(html[i])) ++i;
    // A name followed by anything but space, '>' or '/' is no tag; "<a:b>" stays text.
    if (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '/') return std::nullopt;
    tag.name = lowered(html.substr(nameStart, i - nameStart));
    while (i < html.size()) {
        while (i < html.size() && (isSpace(html[i]) || html[i] == '/')) ++i;
        if (i == html.size()) break;
        if (html[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        const std::size_t attributeStart = i;
        while (i < html.size() && !isSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
        // A stray '=' or quote where a name belongs is taken as a one-character name.
        if (i == attributeStart) ++i;
        std::string name = lowered(html.substr(attributeStart, i - attributeStart));
        std::size_t j = i;
        while (j < html.size() && isSpace(html[j])) ++j;
        std::string value;
        if (j < html.size() && html[j] == '=') {
            ++j;
            while (j < html.size() && isSpace(html[j])) ++j;
            if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
                // A quoted value runs to the matching quote and may hold '>'; an unclosed quote
                // makes the whole thing no tag.
                const std::size_t close = html.find(html[j], j + 1);
                if (close == std::string_view::npos) return std::nullopt;
                value = webclient::gtm_stringByUnescapingFromHTML(html.substr(j + 1, close - j - 1));
                j = close + 1;
            } else {
                // An unquoted value stops only at space or '>', so "href=/x/" keeps both slashes.
                const std::size_t valueStart = j;
                while (j < html.size() && !isSpace(html[j]) && html[j] != '>') ++j;
                value = webclient::gtm_stringByUnescapingFromHTML(html.substr(valueStart, j - valueStart));
            }
            // Without '=', i stays just past the name and the attribute is kept with an empty
            // value.
            i = j;
        }
        tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    // Input ended before a '>' outside quotes.
    return std::nullopt;
}

// With repeated names, the first occurrence wins.
std::optional<std::string> attribute(const Tag& tag, std::string_view name) {
    for (const auto& [key, value] : tag.attributes) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// The value is escaped for a double-quoted attribute, so a '"' in it becomes "&quot;".
void appendElement(std::string& out, std::string_view name, std::string_view attributeName, std::string_view value) {
    out += '<';
    out += name;
    out += ' ';
    out += attributeName;
    out += "=\"";
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    out += "\">";
}

}  // namespace

MessageHtml::MessageHtml(std::string baseAddress) : baseAddress_(std::move(baseAddress)) {}

std::optional<std::string> MessageHtml::pictureAddress(std::string_view source) const {
    source = trimmed(source);
    if (source.empty()) return std::nullopt;
    if (source.front() == '/') {
        if (source.size() > 1 && (source[1] == '/' || source[1] == '\\')) return std::nullopt;
        const QUrl base = parsed(baseAddress_);
        if (base.isRelative()) return std::nullopt;
        return webAddress(base.resolved(parsed(source)));
    }
    return webAddress(parsed(source));
}

// A mailto address needs a non-empty path; any other href must be an absolute http(s) address, as
// relative links are not resolved.
std::optional<std::string> MessageHtml::linkAddress(std::string_view href) {
    href = trimmed(href);
    const QUrl url = parsed(href);
    if (url.isValid() && url.scheme() == QLatin1String("mailto") && !url.path().isEmpty()) {
        return url.toString(QUrl::FullyEncoded).toStdString();
    }
    return webAddress(url);
}

std::string MessageHtml::sanitize(std::string_view html) const {
    std::string out;
    // A quarter extra for the escapes the output usually gains.
    out.reserve(html.size() + html.size() / 4);
    // The kept elements still open, innermost last: each is closed before the page ends.
    std::vector<std::string> open;
    // Pops and closes elements until the named one is closed; an empty name matches none, so it
    // closes all.
    const auto closeDownTo = [&](std::string_view name) {
        while (!open.empty()) {
            const std::string last = std::move(open.back());
            open.pop_back();
            out += "</" + last + ">";
            if (last == name) return;
        }
    };
    const auto isOpen = [&](std::string_view name) {
        for (const auto& element : open) {
            if (element == name) return true;
        }
        return false;
    };

    std::size_t i = 0;
    while (i < html.size()) {
        const std::size_t lt = html.find('<', i);
        // Everything up to the next '<', or to the end, is written as text.
        appendText(out, html.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i));
        if (lt == std::string_view::npos) break;
        i = lt;
        // A comment without "-->" is not skipped; readTag then refuses the '!', and it is written
        // as text.
        if (html.substr(i, 4) == "<!--") {
            const std::size_t close = html.find("-->", i + 4);
            if (close != std::string_view::npos) {
                i = close + 3;
                continue;
            }
        }
        const auto tag = readTag(html, i);
        // Not a tag: the '<' is escaped and scanning resumes at the next character.
        if (!tag) {
            out += "&lt;";
            ++i;
            continue;
        }
        bool kept = true;
        if (tag->closing) {
            // An end tag is kept only for an open p or a, and it also closes everything inside; in
            // "<p><a href=…>x</p>" both a and p are closed. Any other end tag is written as text.
            if ((tag->name == "a" || tag->name == "p") && isOpen(tag->name)) {
                closeDownTo(tag->name);
            } else {
                kept = false;
            }
        } else if (tag->name == "br") {
            // Attributes are dropped from br and p.
            out += "<br>";
        } else if (tag->name == "p") {
            out += "<p>";
            open.emplace_back("p");
        } else if (tag->name == "a") {
            const auto href = attribute(*tag, "href");
            const auto address = href ? linkAddress(*href) : std::nullopt;
            if (address) {
                // Links do not nest: a new one ends the one before.
                if (isOpen("a")) closeDownTo("a");
                appendElement(out, "a", "href", *address);
                open.emplace_back("a");
            } else {
                kept = false;
            }
        } else if (tag->name == "img") {
            const auto source = attribute(*tag, "src");
            const auto address = source ? pictureAddress(*source) : std::nullopt;
            if (address) {
                // A picture is a void element, so nothing is pushed onto the open stack.
                appendElement(out, "img", "src", *address);
            } else {
                kept = false;
            }
        } else {
            kept = false;
        }
        // The refused tag's exact source is shown as escaped text, so "<script>" appears
        // literally.
        if (!kept) appendText(out, html.substr(i, tag->end - i));
        i = tag->end;
    }
    // Closes whatever p and a elements are still open, innermost first.
    closeDownTo("");
    return out;
}

}  // namespace zv::app
