/*
 * Turns HTML-flavoured UTF-8 text into plain text and decodes character references.
 * stringByConvertingHTMLToPlainText walks the input once: it copies runs of ordinary bytes, drops
 * comments and tags, and emits a space for each white-space run and each non-inline closing tag.
 * Only then does it hand the whole result to the reference decoder. gtm_stringByUnescapingFromHTML
 * visits each '&' from the end backwards and asks decodeReference, which parses numeric references
 * itself, looks names up in gAsciiHTMLEscapeMap, and encodes the code point with appendUtf8.
 */
#include "webclient/HtmlText.h"

#include <optional>

namespace zv::webclient {

// Searched front to back by decodeReference with an exact, case-sensitive comparison of the whole
// candidate, so "&Auml;" and "&auml;" are separate entries and "&AMP;" matches nothing.
const std::array<HTMLEscapeMap, 253> gAsciiHTMLEscapeMap{{
    // Markup-significant and special characters, with the apostrophe
    {"&quot;", 34}, {"&amp;", 38}, {"&apos;", 39}, {"&lt;", 60}, {"&gt;", 62}, {"&OElig;", 338},
    {"&oelig;", 339}, {"&Scaron;", 352}, {"&scaron;", 353}, {"&Yuml;", 376}, {"&circ;", 710},
    {"&tilde;", 732}, {"&ensp;", 8194}, {"&emsp;", 8195}, {"&thinsp;", 8201}, {"&zwnj;", 8204},
    {"&zwj;", 8205}, {"&lrm;", 8206}, {"&rlm;", 8207}, {"&ndash;", 8211}, {"&mdash;", 8212},
    {"&lsquo;", 8216}, {"&rsquo;", 8217}, {"&sbquo;", 8218}, {"&ldquo;", 8220}, {"&rdquo;", 8221},
    {"&bdquo;", 8222}, {"&dagger;", 8224}, {"&Dagger;", 8225}, {"&permil;", 8240}, {"&lsaquo;", 8249},
    {"&rsaquo;", 8250}, {"&euro;", 8364},
    // Latin-1
    {"&nbsp;", 160}, {"&iexcl;", 161}, {"&cent;", 162}, {"&pound;", 163}, {"&curren;", 164}, {"&yen;", 165},
    {"&brvbar;", 166}, {"&sect;", 167}, {"&uml;", 168}, {"&copy;", 169}, {"&ordf;", 170}, {"&laquo;", 171},
    {"&not;", 172}, {"&shy;", 173}, {"&reg;", 174}, {"&macr;", 175}, {"&deg;", 176}, {"&plusmn;", 177},
    {"&sup2;", 178}, {"&sup3;", 179}, {"&acute;", 180}, {"&micro;", 181}, {"&para;", 182}, {"&middot;", 183},
    {"&cedil;", 184}, {"&sup1;", 185}, {"&ordm;", 186}, {"&raquo;", 187}, {"&frac14;", 188},
    {"&frac12;", 189}, {"&frac34;", 190}, {"&iquest;", 191}, {"&Agrave;", 192}, {"&Aacute;", 193},
    {"&Acirc;", 194}, {"&Atilde;", 195}, {"&Auml;", 196}, {"&Aring;", 197}, {"&AElig;", 198},
    {"&Ccedil;", 199}, {"&Egrave;", 200}, {"&Eacute;", 201}, {"&Ecirc;", 202}, {"&Euml;", 203},
    {"&Igrave;", 204}, {"&Iacute;", 205}, {"&Icirc;", 206}, {"&Iuml;", 207}, {"&ETH;", 208},
    {"&Ntilde;", 209}, {"&Ograve;", 210}, {"&Oacute;", 211}, {"&Ocirc;", 212}, {"&Otilde;", 213},
    {"&Ouml;", 214}, {"&times;", 215}, {"&Oslash;", 216}, {"&Ugrave;", 217}, {"&Uacute;", 218},
    {"&Ucirc;", 219}, {"&Uuml;", 220}, {"&Yacute;", 221}, {"&THORN;", 222}, {"&szlig;", 223},
    {"&agrave;", 224}, {"&aacute;", 225}, {"&acirc;", 226}, {"&atilde;", 227}, {"&auml;", 228},
    {"&aring;", 229}, {"&aelig;", 230}, {"&ccedil;", 231}, {"&egrave;", 232}, {"&eacute;", 233},
    {"&ecirc;", 234}, {"&euml;", 235}, {"&igrave;", 236}, {"&iacute;", 237}, {"&icirc;", 238},
    {"&iuml;", 239}, {"&eth;", 240}, {"&ntilde;", 241}, {"&ograve;", 242}, {"&oacute;", 243},
    {"&ocirc;", 244}, {"&otilde;", 245}, {"&ouml;", 246}, {"&divide;", 247}, {"&oslash;", 248},
    {"&ugrave;", 249}, {"&uacute;", 250}, {"&ucirc;", 251}, {"&uuml;", 252}, {"&yacute;", 253},
    {"&thorn;", 254}, {"&yuml;", 255},
    // Symbols, mathematical symbols and Greek letters
    {"&fnof;", 402}, {"&Alpha;", 913}, {"&Beta;", 914}, {"&Gamma;", 915}, {"&Delta;", 916},
    {"&Epsilon;", 917}, {"&Zeta;", 918}, {"&Eta;", 919}, {"&Theta;", 920}, {"&Iota;", 921}, {"&Kappa;", 922},
    {"&Lambda;", 923}, {"&Mu;", 924}, {"&Nu;", 925}, {"&Xi;", 926}, {"&Omicron;", 927}, {"&Pi;", 928},
    {"&Rho;", 929}, {"&Sigma;", 931}, {"&Tau;", 932}, {"&Upsilon;", 933}, {"&Phi;", 934}, {"&Chi;", 935},
    {"&Psi;", 936}, {"&Omega;", 937}, {"&alpha;", 945}, {"&beta;", 946}, {"&gamma;", 947}, {"&delta;", 948},
    {"&epsilon;", 949}, {"&zeta;", 950}, {"&eta;", 951}, {"&theta;", 952}, {"&iota;", 953}, {"&kappa;", 954},
    {"&lambda;", 955}, {"&mu;", 956}, {"&nu;", 957}, {"&xi;", 958}, {"&omicron;", 959}, {"&pi;", 960},
    {"&rho;", 961}, {"&sigmaf;", 962}, {"&sigma;", 963}, {"&tau;", 964}, {"&upsilon;", 965}, {"&phi;", 966},
    {"&chi;", 967}, {"&psi;", 968}, {"&omega;", 969}, {"&thetasym;", 977}, {"&upsih;", 978}, {"&piv;", 982},
    {"&bull;", 8226}, {"&hellip;", 8230}, {"&prime;", 8242}, {"&Prime;", 8243}, {"&oline;", 8254},
    {"&frasl;", 8260}, {"&weierp;", 8472}, {"&image;", 8465}, {"&real;", 8476}, {"&trade;", 8482},
    {"&alefsym;", 8501}, {"&larr;", 8592}, {"&uarr;", 8593}, {"&rarr;", 8594}, {"&darr;", 8595},
    {"&harr;", 8596}, {"&crarr;", 8629}, {"&lArr;", 8656}, {"&uArr;", 8657}, {"&rArr;", 8658},
    {"&dArr;", 8659}, {"&hArr;", 8660}, {"&forall;", 8704}, {"&part;", 8706}, {"&exist;", 8707},
    {"&empty;", 8709}, {"&nabla;", 8711}, {"&isin;", 8712}, {"&notin;", 8713}, {"&ni;", 8715},
    {"&prod;", 8719}, {"&sum;", 8721}, {"&minus;", 8722}, {"&lowast;", 8727}, {"&radic;", 8730},
    {"&prop;", 8733}, {"&infin;", 8734}, {"&ang;", 8736}, {"&and;", 8743}, {"&or;", 8744}, {"&cap;", 8745},
    {"&cup;", 8746}, {"&int;", 8747}, {"&there4;", 8756}, {"&sim;", 8764}, {"&cong;", 8773},
    {"&asymp;", 8776}, {"&ne;", 8800}, {"&equiv;", 8801}, {"&le;", 8804}, {"&ge;", 8805}, {"&sub;", 8834},
    {"&sup;", 8835}, {"&nsub;", 8836}, {"&sube;", 8838}, {"&supe;", 8839}, {"&oplus;", 8853},
    {"&otimes;", 8855}, {"&perp;", 8869}, {"&sdot;", 8901}, {"&lceil;", 8968}, {"&rceil;", 8969},
    {"&lfloor;", 8970}, {"&rfloor;", 8971}, {"&lang;", 9001}, {"&rang;", 9002}, {"&loz;", 9674},
    {"&spades;", 9824}, {"&clubs;", 9827}, {"&hearts;", 9829}, {"&diams;", 9830},
}};

namespace {

// Length bounds, with the ampersand and semicolon included, that decodeReference checks before
// parsing or searching; a candidate outside them stays as written.
constexpr std::size_t kShortestReference = 4;  // "&lt;"
constexpr std::size_t kLongestReference = 10;  // "&thetasym;"

// Encodes a code point below 0x10000 as one to three UTF-8 bytes; there is no four-byte branch.
// Every caller stays within that limit, because numeric values end below 0xFFFF and the table
// holds UTF-16 units. Example: 233 takes the two-byte branch, 0xC0|3 then 0x80|0x29, giving C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Accepts only 0-9 and, for base 16, a-f in either case. An empty run or any other character, a
// sign or space included, gives nothing. Example: "1F" in base 16 is 1*16+15 = 31.
std::optional<unsigned> parseNumber(std::string_view digits, unsigned base) {
    if (digits.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // At most seven decimal or six hex digits fit in a reference: no overflow.
        value = value * base + digit;
    }
    return value;
}

// The text a reference from "&" to ";" stands for, or nothing when it stays as written.
// Candidates holding other than ASCII never match, so counting bytes instead of UTF-16
// code units changes no outcome.
std::optional<std::string> decodeReference(std::string_view candidate) {
    if (candidate.size() < kShortestReference || candidate.size() > kLongestReference) return std::nullopt;
    // Numeric form: "&#" then decimal digits, or "&#x"/"&#X" then hex digits, up to the final ';'.
    // Example: "&#x41;" has first = 3 and digits "41", value 65, decoded to "A"; "&#x;" has no
    // digits and stays.
    if (candidate[1] == '#') {
        const bool hex = candidate[2] == 'x' || candidate[2] == 'X';
        const std::size_t first = hex ? 3 : 2;
        const auto value = parseNumber(candidate.substr(first, candidate.size() - first - 1), hex ? 16 : 10);
        // Zero and values from 0xFFFF up stay as written, which keeps every decoded value within
        // appendUtf8's three-byte range.
        if (!value || *value == 0 || *value >= 0xFFFF) return std::nullopt;
        // A lone surrogate has no UTF-8 form; decoding it would corrupt the text.
        if (*value >= 0xD800 && *value <= 0xDFFF) return std::nullopt;
        std::string out;
        appendUtf8(out, *value);
        return out;
    }
    // Named form: a name missing from the table stays as written.
    for (const auto& entry : gAsciiHTMLEscapeMap) {
        if (entry.escapeSequence == candidate) {
            std::string out;
            appendUtf8(out, entry.uchar);
            return out;
        }
    }
    return std::nullopt;
}

// Length in bytes of the stop character at `i`, or 0. White space is the same set
// without "<".
std::size_t stopCharacterAt(std::string_view s, std::size_t i) {
    // Callers pass i < s.size(); the multi-byte checks test their own bounds before reading past
    // i.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    switch (s[i]) {
        case '<': case ' ': case '\t': case '\n': case '\r': case '\f':
            return 1;
        default:
            break;
    }
    // A lead byte with no matching continuation, or one at the very end, counts as ordinary text
    // and is copied.
    if (byte(i) == 0xC2 && i + 1 < s.size() && byte(i + 1) == 0x85) return 2;  // U+0085
    if (byte(i) == 0xE2 && i + 2 < s.size() && byte(i + 1) == 0x80 &&
        (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) {
        return 3;  // U+2028, U+2029
    }
    return 0;
}

// ASCII letters only, so "</h1>" yields the name "h" and the digit is left for skipPast.
bool isTagNameLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Expects a lowered name. These closing tags add no space, so "<b>x</b>y" becomes "xy".
bool isInlineClosingTag(std::string_view lowerName) {
    static constexpr std::string_view kInline[] = {"a",     "b",    "i",    "q",       "span", "em",
                                                   "strong", "cite", "abbr", "acronym", "label"};
    for (const auto name : kInline) {
        if (name == lowerName) return true;
    }
    return false;
}

// Moves `i` past the next `marker`, or to the end when there is none.
std::size_t skipPast(std::string_view s, std::size_t i, std::string_view marker) {
    // An unterminated comment or tag therefore swallows the rest of the input rather than showing
    // up as text.
    const std::size_t at = s.find(marker, i);
    return at == std::string_view::npos ? s.size() : at + marker.size();
}

}  // namespace

std::string stringByConvertingHTMLToPlainText(std::string_view html) {
    std::string result;
    result.reserve(html.size());
    std::size_t i = 0;
    // Adds a space only between pieces of text: nothing before the first output and nothing once
    // the input is used up. Consecutive triggers, such as white space followed by a closing block
    // tag, each add their own space.
    const auto separate = [&] {
        if (!result.empty() && i < html.size()) result += ' ';
    };
    while (i < html.size()) {
        const std::size_t start = i;
        while (i < html.size() && stopCharacterAt(html, i) == 0) ++i;
        // Ordinary bytes, multi-byte UTF-8 included, are copied unchanged.
        result.append(html, start, i - start);
        if (i == html.size()) break;
        if (html[i] == '<') {
            ++i;
            // Comments are skipped as a unit, so a '>' inside them does not end them early.
            if (html.substr(i, 3) == "!--") {
                i = skipPast(html, i + 3, "-->");
                continue;
            }
            // The closing tag's letters, lowered, decide whether a space separates the text around
            // it. Example: "Hi</P><p>there" gives the name "p" and one space, then the opening tag
            // vanishes: "Hi there".
            if (i < html.size() && html[i] == '/') {
                ++i;
                std::string name;
                while (i < html.size() && isTagNameLetter(html[i])) {
                    const char c = html[i++];
                    name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                }
                if (!isInlineClosingTag(name)) separate();
            }
            // Opening tags, and whatever follows a closing tag's name, are dropped through the
            // next '>'.
            i = skipPast(html, i, ">");
        } else {
            // Consumes the whole white-space run in stopCharacterAt's byte lengths, but stops at
            // '<' so that the next pass treats it as a tag.
            for (std::size_t n; i < html.size() && html[i] != '<' && (n = stopCharacterAt(html, i)) != 0;) i += n;
            separate();
        }
    }
    // Decoding comes last, so "&lt;b&gt;" becomes the literal text "<b>" and is never taken for a
    // tag.
    return stringByDecodingHTMLEntities(result);
}

std::string stringByDecodingHTMLEntities(std::string_view text) { return gtm_stringByUnescapingFromHTML(text); }

std::string gtm_stringByUnescapingFromHTML(std::string_view text) {
    std::size_t amp = text.rfind('&');
    if (amp == std::string_view::npos) return std::string(text);
    // Replacing from the end backwards leaves every position still to visit where it was,
    // so the original text is searched and the copy is edited at the same places.
    std::string result(text);
    // Limits each semicolon search to text before the previously visited '&', so a candidate never
    // reaches across a later one. In "&a&lt;", the '&' at 0 finds no ';' of its own and stays.
    std::size_t visitedFrom = text.size();
    for (;;) {
        // Searching the original text means decoded output is never decoded again: "&amp;lt;"
        // gives "&lt;", not "<".
        const std::size_t semicolon = text.substr(0, visitedFrom).find(';', amp);
        if (semicolon != std::string_view::npos) {
            const std::string_view candidate = text.substr(amp, semicolon - amp + 1);
            if (const auto decoded = decodeReference(candidate)) result.replace(amp, candidate.size(), *decoded);
        }
        visitedFrom = amp;
        // Stops after position 0, since amp - 1 would wrap around.
        if (amp == 0) break;
        amp = text.rfind('&', amp - 1);
        if (amp == std::string_view::npos) break;
    }
    return result;
}

}  // namespace zv::webclient
