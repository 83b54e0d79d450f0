/*
 * Writes an XML document into one growing string. open pushes each element name onto open_, close
 * pops the latest one, element writes a whole leaf, and finish closes whatever is left before
 * handing the string over.
 */
#include "XmlWriter.h"

namespace zv::service {

XmlWriter::XmlWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") { out_.reserve(4096); }

namespace {

// Appends the text with markup characters as entities. Runs of plain characters are copied
// whole: answers are mostly plain text.
void appendEscaped(std::string& out, std::string_view text) {
    // Start of the run of plain characters not yet copied.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* entity = nullptr;
        switch (c) {
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '&': entity = "&amp;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&apos;"; break;
        default:
            // Control characters other than tab and line breaks cannot appear in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') entity = "\xEF\xBF\xBD";
        }
        if (!entity) continue;
        // Copies the pending plain run before the entity; the run then restarts after this
        // character.
        out.append(text, plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    // The tail after the last replaced character, or the whole text when none was replaced.
    out.append(text, plain, text.size() - plain);
}

}  // namespace

std::string XmlWriter::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

void XmlWriter::open(std::string_view name, const Attributes& attributes) {
    out_ += '<';
    out_ += name;
    for (const auto& [key, value] : attributes) {
        out_ += ' ';
        out_ += key;
        out_ += "=\"";
        appendEscaped(out_, value);
        out_ += '"';
    }
    out_ += '>';
    open_.emplace_back(name);
}

void XmlWriter::close() {
    out_ += "</";
    // Needs an open element: back() on an empty open_ is undefined.
    out_ += open_.back();
    out_ += '>';
    open_.pop_back();
}

void XmlWriter::element(std::string_view name, std::string_view text) {
    out_ += '<';
    out_ += name;
    out_ += '>';
    appendEscaped(out_, text);
    out_ += "</";
    out_ += name;
    out_ += '>';
}

void XmlWriter::element(std::string_view name, long long number) { element(name, std::to_string(number)); }

std::string XmlWriter::finish() {
    while (!open_.empty()) close();
    out_ += '\n';
    // Moves the buffer out, so the writer is not for further use after this.
    return std::move(out_);
}

}  // namespace zv::service
