/*
 * Parses string-table text line by line into a map of keys to texts and picks the language from
 * locale variables. On the first localizedString call, it loads the process-wide table once from
 * the resource directory. A table that is missing or malformed is logged and replaced by an empty
 * one, so every key then reads as itself.
 */
#include "platform/StringTable.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv::platform {
namespace {

// Reads a quoted string at `pos` (which is at the opening quote); moves `pos` past it.
std::optional<std::string> quoted(std::string_view line, std::size_t& pos) {
    // Returns nothing when pos is not at a quote or the closing quote is missing. A backslash
    // before n becomes a newline and before any other character keeps that character, so "a\"b"
    // reads as a"b.
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string text;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return text;
        }
        // A backslash that is the line's last character is kept as ordinary text.
        if (c == '\\' && pos + 1 < line.size()) {
            const char next = line[++pos];
            text += next == 'n' ? '\n' : next;
        } else {
            text += c;
        }
    }
    return std::nullopt;
}

// Skipping '\r' lets files with CRLF line endings parse.
void skipSpace(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
}

const StringTable& processTable() {
    // The lambda runs once, on the first call; later calls return the same table.
    static const StringTable table = [] {
        const std::string path = Paths::resourceDirectory() + "/strings/" + StringTable::languageFromEnvironment() +
                                 ".strings";
        std::ifstream file(path);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        // Needs both a readable file and a successful parse. A file that cannot be opened is
        // logged as "cannot read it" rather than with a parse error.
        if (auto parsed = StringTable::parse(text, &error); file && parsed) return *parsed;
        logf("string table %s not loaded: %s", path.c_str(), file ? error.c_str() : "cannot read it");
        // Empty text parses to an empty table.
        return *StringTable::parse("");
    }();
    return table;
}

}  // namespace

std::optional<StringTable> StringTable::parse(std::string_view text, std::string* error) {
    StringTable table;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A final line without a newline is still parsed, and a trailing newline adds no empty
        // line, because the loop ends once text is empty.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        std::size_t pos = 0;
        skipSpace(line, pos);
        // Only whole-line comments are recognised; "//" after an entry is not a comment.
        if (pos == line.size() || line.substr(pos, 2) == "//") continue;
        auto key = quoted(line, pos);
        skipSpace(line, pos);
        const bool equals = pos < line.size() && line[pos] == '=';
        if (equals) ++pos;
        skipSpace(line, pos);
        auto value = equals ? quoted(line, pos) : std::nullopt;
        skipSpace(line, pos);
        // A missing key, '=', value or ';' rejects the whole table. Text after the ';' is not
        // examined.
        if (!key || !value || pos >= line.size() || line[pos] != ';') {
            if (error) *error = "line " + std::to_string(lineNumber) + ": expected \"KEY\" = \"text\";";
            return std::nullopt;
        }
        // A repeated key keeps the text from its last line.
        table.texts_[*key] = *value;
    }
    return table;
}

std::string StringTable::languageFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable decides. Example: with LANGUAGE unset and LANG=zh_CN.UTF-8
        // the result is "zh"; with LANG=C it is "en".
        if (value && *value) return std::string_view(value).starts_with("zh") ? "zh" : "en";
    }
    return "en";
}

std::optional<std::string> StringTable::find(std::string_view key) const {
    auto it = texts_.find(key);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}

std::string StringTable::localizedString(std::string_view key) {
    // When the key is absent, the result is the key itself as a string.
    return processTable().find(key).value_or(std::string(key));
}

}  // namespace zv::platform
