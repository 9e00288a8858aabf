#include "HTMLNesting.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The open elements by name, innermost last, and how many of each name are open (most searches
// end at once on a name that is not open).
class OpenElements {
public:
    size_t size() const { return m_names.size(); }
    const std::string& name(size_t i) const { return m_names[i]; }
    const std::string& innermost() const { return m_names.back(); }
    bool isOpen(const std::string& name) const
    {
        auto it = m_counts.find(name);
        return it != m_counts.end() && it->second > 0;
    }
    void push(const std::string& name)
    {
        m_names.push_back(name);
        ++m_counts[name];
    }
    // Closes the element at `i` and those inside it.
    void closeFrom(size_t i)
    {
        while (m_names.size() > i) {
            --m_counts[m_names.back()];
            m_names.pop_back();
        }
    }

private:
    std::vector<std::string> m_names;
    std::unordered_map<std::string, size_t> m_counts;
};

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(const std::string& name)
{
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                          "track", "wbr", "keygen", "basefont", "bgsound", "frame", "image"});
}

// Elements whose content is text up to their own end tag.
bool isRawText(const std::string& name)
{
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}

// A block's start tag closes an open paragraph.
bool closesParagraph(const std::string& name)
{
    return isOneOf(name, {"address", "article", "aside",    "blockquote", "center", "details", "dialog", "dir",
                          "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "form",   "h1",
                          "h2",      "h3",      "h4",       "h5",         "h6",     "header",  "hgroup", "hr",
                          "li",      "main",    "menu",     "nav",        "ol",     "p",       "pre",    "section",
                          "summary", "table",   "ul",       "dd",         "dt"});
}

// The open elements a start tag closes (a list item closes the open one), and the elements past
// which it does not look.
struct Implied {
    std::initializer_list<std::string_view> closes;
    std::initializer_list<std::string_view> within;
};

const Implied* impliedBy(const std::string& name)
{
    static const Implied item{{"li"}, {"ul", "ol", "menu", "table"}};
    static const Implied term{{"dd", "dt"}, {"dl", "table"}};
    static const Implied cell{{"td", "th"}, {"tr", "table"}};
    static const Implied row{{"tr"}, {"table", "tbody", "thead", "tfoot"}};
    static const Implied section{{"tbody", "thead", "tfoot"}, {"table"}};
    static const Implied option{{"option"}, {"select", "datalist"}};
    if (name == "li")
        return &item;
    if (name == "dd" || name == "dt")
        return &term;
    if (name == "td" || name == "th")
        return &cell;
    if (name == "tr")
        return &row;
    if (name == "tbody" || name == "thead" || name == "tfoot")
        return &section;
    if (name == "option" || name == "optgroup")
        return &option;
    return nullptr;
}

std::string lowerName(const std::string& html, size_t from, size_t& end)
{
    std::string name;
    end = from;
    while (end < html.size() && !std::isspace(static_cast<unsigned char>(html[end])) && html[end] != '>' &&
           html[end] != '/') {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[end])));
        ++end;
    }
    return name;
}

// Where the tag that starts at `from` ends (after its '>'), quotes in attributes respected.
size_t tagEnd(const std::string& html, size_t from)
{
    char quote = 0;
    for (size_t i = from; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// How far down the open elements an end tag or an implied end looks: an element deeper down stays
// open in the count, which only flattens more (and keeps each tag's work bounded).
constexpr size_t kSearchDepth = 2 * HTMLNesting::kMaximumDepth;

// The innermost open element named `name` within reach, or the stack's size.
size_t innermost(const OpenElements& open, const std::string& name)
{
    if (!open.isOpen(name))
        return open.size();
    const size_t floor = open.size() > kSearchDepth ? open.size() - kSearchDepth : 0;
    for (size_t i = open.size(); i-- > floor;) {
        if (open.name(i) == name)
            return i;
    }
    return open.size();
}

// Closes the open elements down to the innermost of `names`, unless one of `within` comes first.
void closeImplied(OpenElements& open, const Implied& implied)
{
    if (std::none_of(implied.closes.begin(), implied.closes.end(),
                     [&](std::string_view name) { return open.isOpen(std::string(name)); }))
        return;
    const size_t floor = open.size() > kSearchDepth ? open.size() - kSearchDepth : 0;
    for (size_t i = open.size(); i-- > floor;) {
        if (isOneOf(open.name(i), implied.closes)) {
            open.closeFrom(i);
            return;
        }
        if (isOneOf(open.name(i), implied.within))
            return;
    }
}

} // namespace

std::string HTMLNesting::bounded(const std::string& html, size_t maximumDepth)
{
    OpenElements open;
    std::string out;
    out.reserve(html.size());
    size_t deepest = 0;
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            const size_t next = std::min(html.find('<', i), html.size());
            out.append(html, i, next - i);
            i = next;
            continue;
        }
        if (html.compare(i, 4, "<!--") == 0) {
            const size_t close = html.find("-->", i + 4);
            const size_t end = close == std::string::npos ? html.size() : close + 3;
            out.append(html, i, end - i);
            i = end;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        const size_t nameStart = i + (closing ? 2 : 1);
        if (nameStart >= html.size() || !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
            // "<!DOCTYPE ...>", "<?...>" or a '<' that starts no tag: as written.
            const bool declaration = nameStart < html.size() && (html[nameStart] == '!' || html[nameStart] == '?');
            const size_t end = declaration ? tagEnd(html, i) : i + 1;
            const size_t stop = end == std::string::npos ? html.size() : end;
            out.append(html, i, stop - i);
            i = stop;
            continue;
        }
        size_t nameEnd = 0;
        const std::string name = lowerName(html, nameStart, nameEnd);
        const size_t end = tagEnd(html, nameEnd);
        if (end == std::string::npos) {
            out.append(html, i);
            break;
        }
        if (closing) {
            // The kept elements are always the outermost ones: an end tag is kept with its element.
            const size_t at = innermost(open, name);
            if (at == open.size() || at < maximumDepth)
                out.append(html, i, end - i);
            open.closeFrom(at);
            i = end;
            continue;
        }
        if (isRawText(name)) {
            // The element and its text as they are: nothing nests inside it.
            size_t close = end;
            const std::string endTag = "</" + name;
            while ((close = html.find("</", close)) != std::string::npos) {
                std::string candidate = html.substr(close, endTag.size());
                std::transform(candidate.begin(), candidate.end(), candidate.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                if (candidate == endTag)
                    break;
                close += 2;
            }
            const size_t stop = close == std::string::npos ? html.size() : close;
            out.append(html, i, stop - i);
            i = stop;
            continue;
        }
        if (name == "plaintext") {
            out.append(html, i);
            break;
        }
        if (open.size() > 0 && open.innermost() == "p" && closesParagraph(name))
            open.closeFrom(open.size() - 1);
        if (const Implied* implied = impliedBy(name))
            closeImplied(open, *implied);
        if (isVoid(name)) {
            out.append(html, i, end - i); // a leaf: it nests nothing
            i = end;
            continue;
        }
        if (open.size() < maximumDepth)
            out.append(html, i, end - i);
        open.push(name);
        deepest = std::max(deepest, open.size());
        i = end;
    }
    return deepest <= maximumDepth ? html : out;
}
