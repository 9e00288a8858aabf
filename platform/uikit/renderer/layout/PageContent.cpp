#include "PageContent.h"

#include "UTF16.h"
#include "internal/web/PageLimits.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

// Collapses runs of blanks within lines, trims each line and keeps at most one empty line
// between paragraphs ('\f' ends a paragraph).
std::string tidyText(const std::string& raw)
{
    std::string out;
    std::string line;
    bool pendingBlank = false;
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
    for (const char c : raw) {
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
    flush(false);
    return out;
}

// Text as it reads: a non-breaking space as a plain one, and, in running text, a new line as a
// blank; `out` grows to about `limit` bytes at most.
void appendReadable(std::string& out, const char* text, bool runningText, size_t limit = SIZE_MAX)
{
    for (const char* c = text; *c && out.size() < limit; ++c) {
        if (c[0] == '\xC2' && c[1] == '\xA0') {
            out += ' ';
            ++c;
        } else {
            out += runningText && *c == '\n' ? ' ' : *c;
        }
    }
}

std::string textOf(const GumboElement& element, bool runningText)
{
    std::string text;
    const GumboVector& children = element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA)
            appendReadable(text, child->v.text.text, runningText);
    }
    return text;
}

// A script of the page's own text in JavaScript (one with no type says so too).
bool isInlineScript(const GumboElement& element)
{
    if (gumbo_get_attribute(&element.attributes, "src"))
        return false;
    const GumboAttribute* type = gumbo_get_attribute(&element.attributes, "type");
    if (!type)
        return true;
    std::string value = type->value;
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value.find("javascript") != std::string::npos;
}

// What an element's start and end put in the text: a new line after a block, an empty line
// around a paragraph and the larger headings.
const char* breakOf(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
        return "\f";
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_BODY:
        return "\n";
    default:
        return "";
    }
}

} // namespace

PageContent PageContent::read(const GumboNode* document)
{
    PageContent content;
    if (!document)
        return content;
    bool titled = false;
    std::string raw;
    struct Frame {
        const GumboNode* node;
        unsigned next;
    };
    // The tree may be far deeper than the stack allows recursion.
    std::vector<Frame> open{{document, 0}};
    while (!open.empty()) {
        const Frame frame = open.back();
        const GumboVector& children =
            frame.node->type == GUMBO_NODE_DOCUMENT ? frame.node->v.document.children : frame.node->v.element.children;
        if (frame.next >= children.length) {
            if (frame.node->type != GUMBO_NODE_DOCUMENT)
                raw += breakOf(frame.node->v.element.tag);
            open.pop_back();
            continue;
        }
        ++open.back().next;
        const auto* child = static_cast<const GumboNode*>(children.data[frame.next]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA) {
            appendReadable(raw, child->v.text.text, true, PageLimits::kTextBytes + 1);
            continue;
        }
        if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement& element = child->v.element;
        if (element.tag == GUMBO_TAG_SCRIPT) {
            if (isInlineScript(element))
                content.scripts.push_back(textOf(element, false));
        } else if (element.tag == GUMBO_TAG_TITLE && element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            if (!titled)
                content.title = tidyText(textOf(element, false));
            titled = true;
        } else if (element.tag != GUMBO_TAG_STYLE) {
            raw += breakOf(element.tag);
            open.push_back({child, 0});
        }
    }
    // The text a page holds, as its layout does.
    raw.resize(UTF16::wholeCharactersWithin(raw.data(), raw.size(), PageLimits::kTextBytes));
    content.text = tidyText(raw);
    return content;
}
