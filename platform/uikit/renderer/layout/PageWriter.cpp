/*
 * Turns a parsed page back into bounded HTML and plain text in one walk of its tree. BoundedTree
 * keeps the open elements on its own stack: each turn of the loop either closes the innermost one
 * or takes its next child, which is opened or written as text. The counters are shared by the
 * whole walk, and once m_full is set the loop ends there, leaving elements still open without end
 * tags. Names are checked and ordinary text is escaped on the way out, so page content cannot turn
 * into new markup when the result is parsed again.
 */
#include "PageWriter.h"

#include "ParsedPage.h"
#include "UTF16.h"
#include "internal/web/PageLimits.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// These get a start tag but no end tag: a parser would read "</br>", for one, as a further line
// break.
bool isVoidTag(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_MENUITEM:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

// Elements whose text the parser takes as it is, up to their end tag.
bool isRawTextTag(GumboTag tag)
{
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_IFRAME ||
           tag == GUMBO_TAG_NOEMBED || tag == GUMBO_TAG_NOFRAMES;
}

// The tags left out inside a flattened table; what they contain is still visited and written.
bool isTablePart(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
        return true;
    default:
        return false;
    }
}

// Elements after which the page's text starts a new line.
bool endsLine(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_PRE:
        return true;
    default:
        return false;
    }
}

bool isNameCharacter(char c)
{
    // Upper case is refused, so callers lower the name first. No blank, quote, '=', '/' or '>'
    // gets through, which is what lets names be written without escaping.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}

bool isName(const std::string& name)
{
    return !name.empty() && name[0] >= 'a' && name[0] <= 'z' && std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::string lowerCase(const char* data, size_t size)
{
    std::string s(data, size);
    // The cast matters: std::tolower is undefined for the negative values a plain char can have in
    // UTF-8 text.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An element's name as written: the parser's name for the elements it knows, the page's own for
// others ("span" for one that could not be written back as the same name).
std::string tagName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece original = element.original_tag;
    if (!original.data || !original.length)
        return "span";
    // Narrows the piece, a copy, from the whole tag to its name: "<My-Tag class=x>" becomes
    // "My-Tag", then "my-tag" below. The piece points into the page's source, which must still be
    // alive here.
    gumbo_tag_from_original_text(&original);
    std::string name = lowerCase(original.data, original.length);
    return isName(name) ? name : "span";
}

const GumboVector& childrenOf(const GumboNode* node)
{
    // Document and element share a union, so the node's type decides which member may be read;
    // text nodes must not be passed.
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool isElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Writes text so that parsing gives the same characters back: a<b & "c" becomes a&lt;b &amp; "c",
// the quotes changing only in an attribute. NUL bytes are dropped.
void appendEscaped(std::string& out, const char* text, size_t size, bool attribute)
{
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"' && attribute)
            out += "&quot;";
        else if (c != '\0')
            out += c;
    }
}

// The tree written out within the limits, and its text.
class BoundedTree {
public:
    std::string html;
    std::string text;

    void write(const GumboNode* document)
    {
        // The doctype is chosen to put the next parser in the same quirks mode. For full quirks
        // none is written, since a page without one is read that way.
        const GumboDocument& d = document->v.document;
        if (d.has_doctype && d.doc_type_quirks_mode == GUMBO_DOCTYPE_NO_QUIRKS)
            html += "<!DOCTYPE html>";
        else if (d.has_doctype && d.doc_type_quirks_mode == GUMBO_DOCTYPE_LIMITED_QUIRKS)
            html += "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                    "\"http://www.w3.org/TR/html4/loose.dtd\">";
        m_open.push_back({document, 0, false, 0, 0, false});
        while (!m_open.empty() && !m_full) {
            // A copy, because open() pushes onto m_open and may move its storage. The index is
            // advanced in the stack, so frame.next still names the current child.
            const Frame frame = m_open.back();
            const GumboVector& children = childrenOf(frame.node);
            if (frame.next >= children.length) {
                close(frame);
                m_open.pop_back();
                continue;
            }
            ++m_open.back().next;
            const auto* child = static_cast<const GumboNode*>(children.data[frame.next]);
            if (isElement(child))
                open(frame, child);
            else if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
                     child->type == GUMBO_NODE_CDATA)
                writeText(frame, child->v.text.text);
        }
    }

private:
    struct Frame {
        const GumboNode* node;
        unsigned next;
        bool written;   // its tags are written
        size_t depth;   // of the written elements, this one's or its parent's
        size_t tables;  // written tables around it and itself
        bool flattened; // inside a table nested too deep: table parts are left out
    };

    // Counts `size` bytes of text held; false (and the page ends here) past the limit.
    size_t take(size_t size, const char* text)
    {
        const size_t left = PageLimits::kTextBytes - m_textBytes;
        const size_t taken = UTF16::wholeCharactersWithin(text, size, left);
        m_textBytes += taken;
        // The part that fitted is still returned for the caller to use; the walk stops at its next
        // turn.
        if (taken < size)
            m_full = true;
        return taken;
    }

    void open(const Frame& parent, const GumboNode* node)
    {
        const GumboElement& element = node->v.element;
        const GumboTag tag = element.tag;
        const bool table = tag == GUMBO_TAG_TABLE;
        // Were two nested tables allowed, a third would be flattened: its table, row and cell tags
        // go, while their contents stay. Everything below inherits this.
        const bool flattened = parent.flattened || (table && parent.tables >= PageLimits::kTableNesting);
        const bool written = parent.depth < PageLimits::kDepth && !(flattened && isTablePart(tag));
        if (!written && (isRawTextTag(tag) || tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_TITLE))
            return; // their text is not the page's
        // Exactly kElements elements are written, and the next one ends the page. Elements whose
        // tags are left out do not count.
        if (written && m_elements == PageLimits::kElements) {
            m_full = true;
            return;
        }
        if (written) {
            ++m_elements;
            const std::string name = tag == GUMBO_TAG_PLAINTEXT ? "pre" : tagName(element);
            html += '<';
            html += name;
            writeAttributes(element);
            html += '>';
            // The parser drops a newline right after these start tags.
            if ((tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_TEXTAREA ||
                 tag == GUMBO_TAG_PLAINTEXT) &&
                element.children.length) {
                // Text starting with a newline here had two in the source, the first already
                // dropped. One more is written so that the next parse drops that one and keeps the
                // text's own.
                const auto* first = static_cast<const GumboNode*>(element.children.data[0]);
                if (!isElement(first) && first->v.text.text[0] == '\n')
                    html += '\n';
            }
        }
        // An element without tags is pushed too, so its children are still reached. It keeps its
        // parent's depth: under a parent at 3, a written element gets 4, an unwritten one 3.
        m_open.push_back({node, 0, written, written ? parent.depth + 1 : parent.depth,
                          parent.tables + (written && table ? 1 : 0), flattened});
    }

    void writeAttributes(const GumboElement& element)
    {
        for (unsigned i = 0; i < element.attributes.length && !m_full; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string name = lowerCase(attribute->name, std::strlen(attribute->name));
            if (!isName(name))
                continue;
            const size_t size = std::strlen(attribute->value);
            if (take(name.size() + size, attribute->value) < name.size() + size)
                return;
            html += ' ';
            html += name;
            html += "=\"";
            appendEscaped(html, attribute->value, size, true);
            html += '"';
        }
    }

    void close(const Frame& frame)
    {
        if (!frame.written || frame.node->type == GUMBO_NODE_DOCUMENT)
            return;
        const GumboElement& element = frame.node->v.element;
        if (!isVoidTag(element.tag)) {
            html += "</";
            // Must match the name open() wrote. A plaintext element becomes "pre" because a parser
            // never leaves plaintext once it has started.
            html += element.tag == GUMBO_TAG_PLAINTEXT ? "pre" : tagName(element);
            html += '>';
        }
        // A row with cells a and b gives "a b " and then a newline; the table's own end adds no
        // second one.
        if (endsLine(element.tag) && !text.empty() && text.back() != '\n')
            text += '\n';
        else if ((element.tag == GUMBO_TAG_TD || element.tag == GUMBO_TAG_TH) && !text.empty())
            text += ' ';
    }

    void writeText(const Frame& frame, const char* content)
    {
        const GumboTag tag = frame.node->type == GUMBO_NODE_DOCUMENT ? GUMBO_TAG_UNKNOWN : frame.node->v.element.tag;
        if (tag == GUMBO_TAG_SCRIPT)
            return; // scripts are run from the page itself, not from what is laid out
        const size_t size = std::strlen(content);
        if (tag == GUMBO_TAG_STYLE) {
            // A style text is kept whole or dropped whole, and a smaller one later may still fit.
            // What is kept also counts as text below.
            if (m_styleBytes + size > PageLimits::kStyleBytes)
                return;
            m_styleBytes += size;
        }
        const size_t taken = take(size, content);
        if (isRawTextTag(tag)) {
            // As it is, unless it holds what would end its element early.
            const std::string lower = lowerCase(content, taken);
            // Only the start of the end tag is looked for, so a style text holding "</stylex" is
            // dropped as well. Raw text is not escaped, since the parser would not decode it, and
            // it stays out of `text`.
            if (lower.find("</" + tagName(frame.node->v.element)) == std::string::npos)
                html.append(content, taken);
            return;
        }
        appendEscaped(html, content, taken, false);
        if (tag != GUMBO_TAG_TITLE && tag != GUMBO_TAG_TEXTAREA)
            text.append(content, taken);
    }

    std::vector<Frame> m_open;
    size_t m_elements = 0;
    // Text and attributes, names included, draw on this one count.
    size_t m_textBytes = 0;
    size_t m_styleBytes = 0;
    bool m_full = false;
};

} // namespace

PageWriter::Written PageWriter::bounded(std::string_view html)
{
    html = html.substr(0, html.find('\0')); // the layout reads the page up to its first NUL
    // The page owns the tree's memory, so it must outlive both readings of the tree below; the
    // results are strings of their own.
    const auto page =
        ParsedPage::parse(html, PageLimits::kParseBytes, PageLimits::kParseNodes, PageLimits::kParseDepth);
    if (!page->document())
        return {};
    BoundedTree tree;
    tree.write(page->document());
    // The content comes from the whole parsed tree, so it includes inline scripts that lie after
    // the point where the written HTML stopped.
    return {std::move(tree.html), std::move(tree.text), PageContent::read(page->document())};
}

std::string PageWriter::textPage(std::string_view text)
{
    // Line breaks and blanks show as they are, while long lines still wrap.
    std::string page = "<pre style=\"white-space: pre-wrap\">";
    appendEscaped(page, text.data(), UTF16::wholeCharactersWithin(text.data(), text.size(), PageLimits::kTextBytes),
                  false);
    return page + "</pre>";
}
