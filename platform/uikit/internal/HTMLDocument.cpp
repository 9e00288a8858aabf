/*
 * Reduces a page of HTML to its title, its inline scripts and plain readable text in one
 * left-to-right scan, without building a tree. Text between tags gathers in one raw string, where
 * block tags leave newline or form feed marks that the tidying step later turns into line and
 * paragraph breaks. Entities are decoded only once the tags are gone, so a decoded '<' is never
 * taken for the start of a tag. Unclosed constructs raise no error: they run to the end of the
 * input.
 */
#include "HTMLDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>

namespace {

std::string lower(std::string s)
{
    // Taking the byte as unsigned matters: std::tolower is undefined for the negative values that
    // a signed char gives bytes above 0x7F.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Appends one to four bytes depending on the range: 0x2014 takes the third branch and becomes E2
// 80 94. Values from 0x110000 up append nothing.
void appendUTF8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Collapses runs of blanks within lines, trims each line and keeps at most one empty line
// between paragraphs.
std::string tidy(const std::string& raw)
{
    std::string out;
    std::string line;
    bool pendingBlank = false;
    // A form feed asks for an empty line only when the line it ends is itself empty: "a\fb" gives
    // "a\nb", while "a\f\fb" gives "a\n\nb". The request waits in pendingBlank for the next line
    // with text, so repeated marks add up to one empty line and marks at the start or end of the
    // text leave none.
    auto flush = [&](bool endOfParagraph) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty()) {
            if (!out.empty())
                out += pendingBlank ? "\n\n" : "\n";
            out += line;
            pendingBlank = false;
        } else if (endOfParagraph && !out.empty()) {
            pendingBlank = true;
        }
        line.clear();
    };
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\n') {
            flush(false);
        } else if (c == '\f') {
            flush(true);
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    // The last line may have no mark after it, so it is flushed here.
    flush(false);
    return out;
}

const std::set<std::string>& blockTags()
{
    static const std::set<std::string> tags = {
        "p",     "div",     "br",      "li",     "ul",     "ol",         "h1",  "h2", "h3", "h4", "h5",   "h6",  "tr",
        "table", "section", "article", "header", "footer", "blockquote", "pre", "hr", "dt", "dd", "form", "body"};
    return tags;
}

} // namespace

std::string HTMLDocument::decodeEntities(const std::string& text)
{
    static const std::map<std::string, uint32_t> named = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
        {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"middot", 0xB7},  {"hellip", 0x2026},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"yen", 0xA5},
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t semi = text.find(';', i);
        // Without a semicolon within ten characters the ampersand is plain text; the longest valid
        // code point, "&#x10FFFF;", has its semicolon nine characters on.
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string name = text.substr(i + 1, semi - i - 1);
        uint32_t cp = 0;
        bool ok = false;
        if (name.size() > 1 && name[0] == '#') {
            // std::stoul throws when there are no digits, as in "&#x;", or when the number is out
            // of range; the entity then stays as written, as does a zero.
            try {
                cp = static_cast<uint32_t>(name[1] == 'x' || name[1] == 'X' ? std::stoul(name.substr(2), nullptr, 16)
                                                                            : std::stoul(name.substr(1)));
                ok = cp > 0;
            } catch (...) {
                ok = false;
            }
        } else if (auto it = named.find(name); it != named.end()) {
            cp = it->second;
            ok = true;
        }
        if (!ok) {
            out += '&';
            continue;
        }
        // A non-breaking space reads as a plain one in the text.
        appendUTF8(out, cp == 0xA0 ? ' ' : cp);
        // The loop's increment steps past the semicolon, so decoded output is not scanned again:
        // "&amp;lt;" gives "&lt;".
        i = semi;
    }
    return out;
}

HTMLDocument HTMLDocument::parse(const std::string& html)
{
    HTMLDocument doc;
    std::string raw;
    size_t i = 0;
    const size_t n = html.size();
    while (i < n) {
        const char c = html[i];
        if (c != '<') {
            const size_t next = html.find('<', i);
            const size_t end = next == std::string::npos ? n : next;
            std::string chunk = html.substr(i, end - i);
            // A newline in the source is only a blank; left in, it would read as the line mark of
            // a block tag.
            std::replace(chunk.begin(), chunk.end(), '\n', ' ');
            raw += chunk;
            i = end;
            continue;
        }
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t close = html.find("-->", i + 4);
            i = close == std::string::npos ? n : close + 3;
            continue;
        }
        const size_t close = html.find('>', i);
        if (close == std::string::npos) {
            raw += html.substr(i);
            break;
        }
        std::string tag = html.substr(i + 1, close - i - 1);
        i = close + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.erase(0, 1);
        size_t nameEnd = 0;
        // Stopping at a slash lets "<br/>" yield the name "br".
        while (nameEnd < tag.size() && !std::isspace(static_cast<unsigned char>(tag[nameEnd])) && tag[nameEnd] != '/')
            ++nameEnd;
        const std::string name = lower(tag.substr(0, nameEnd));
        const std::string attributes = lower(tag.substr(nameEnd));

        if (!closing && (name == "script" || name == "style" || name == "title" || name == "head")) {
            // Raw content up to the matching end tag.
            if (name == "head")
                continue; // the head's children are handled one by one
            const std::string endTag = "</" + name;
            size_t endAt = i;
            // Only the element's own end tag, in either case, stops the search, so a '<' inside a
            // script does not cut it short.
            while (true) {
                endAt = html.find('<', endAt);
                if (endAt == std::string::npos || lower(html.substr(endAt, endTag.size())) == endTag)
                    break;
                ++endAt;
            }
            const size_t contentEnd = endAt == std::string::npos ? n : endAt;
            const std::string content = html.substr(i, contentEnd - i);
            if (name == "title") {
                doc.m_title = tidy(decodeEntities(content));
            } else if (name == "script") {
                const bool external = attributes.find("src=") != std::string::npos;
                // A script without a type counts as JavaScript; one typed as JSON, for example, is
                // skipped.
                const bool scriptType =
                    attributes.find("type=") == std::string::npos || attributes.find("javascript") != std::string::npos;
                if (!external && scriptType)
                    doc.m_scripts.push_back(content);
            }
            const size_t after = contentEnd == n ? n : html.find('>', contentEnd);
            i = after == std::string::npos ? n : after + 1;
            continue;
        }
        // Start and end tags both leave a mark, so "<p>a</p><p>b</p>" puts two form feeds between
        // a and b, which makes the empty line.
        if (blockTags().count(name))
            raw += (name == "p" || name == "h1" || name == "h2" || name == "h3") ? "\f" : "\n";
    }
    // Decoding comes before tidying so that blanks made from "&nbsp;" are collapsed and trimmed
    // too.
    doc.m_text = tidy(decodeEntities(raw));
    return doc;
}
