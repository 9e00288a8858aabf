#include "ParsedPage.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlockBytes = 256 << 10;
constexpr size_t kAlignment = alignof(std::max_align_t);

} // namespace

std::unique_ptr<ParsedPage> ParsedPage::parse(std::string_view html, size_t bytes, size_t nodes, size_t* shorter)
{
    std::unique_ptr<ParsedPage> page(new ParsedPage);
    page->m_budget = bytes;
    page->m_nodeBudget = nodes;
    page->m_html = html;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParsedPage::allocate;
    options.deallocator = &ParsedPage::deallocate;
    options.userdata = page.get();
    // The parse errors change nothing of the tree: none are kept.
    options.max_errors = 0;
    // The parser is C and holds nothing but this memory: past a budget the allocation leaves it
    // for here, and its memory goes with the page.
    if (setjmp(page->m_overBudget) != 0) {
        if (shorter)
            *shorter = page->m_shorter;
        return nullptr;
    }
    page->m_output = gumbo_parse_with_options(&options, html.data(), html.size());
    return page;
}

ParsedPage::~ParsedPage() = default;

const GumboNode* ParsedPage::document() const
{
    return m_output ? m_output->document : nullptr;
}

void* ParsedPage::allocate(void* context, size_t size)
{
    auto* self = static_cast<ParsedPage*>(context);
    // Every node of the tree (element, text or comment) is one allocation of a node's size.
    const bool node = size == sizeof(GumboNode);
    if (node) {
        ++self->m_nodes;
        self->noteLastNode();
        // A start of the page the parser read within fewer nodes than the bound.
        if (self->m_nodes <= self->m_nodeBudget * 9 / 10)
            self->m_shorter = self->m_furthest;
    }
    size = (std::max<size_t>(size, 1) + kAlignment - 1) / kAlignment * kAlignment;
    self->m_used += size;
    if (self->m_used > self->m_budget || self->m_nodes > self->m_nodeBudget)
        std::longjmp(self->m_overBudget, 1);
    void* pointer = nullptr;
    if (size > kBlockBytes / 4) {
        self->m_blocks.emplace_back(new char[size]);
        pointer = self->m_blocks.back().get();
    } else {
        if (size > self->m_left) {
            self->m_blocks.emplace_back(new char[kBlockBytes]);
            self->m_free = self->m_blocks.back().get();
            self->m_left = kBlockBytes;
        }
        pointer = self->m_free;
        self->m_free += size;
        self->m_left -= size;
    }
    if (node)
        self->m_lastNode = pointer;
    return pointer;
}

void ParsedPage::noteLastNode()
{
    if (m_lastNode) {
        // Only a place in the page's own bytes is taken: an allocation of a node's size that was
        // no node points nowhere inside them. Elements the parser opens again point back to where
        // they were first written: the furthest place read so far counts.
        // Read as plain bytes: what was allocated may be no node, and its type no valid one.
        GumboNode node;
        std::memcpy(static_cast<void*>(&node), m_lastNode, sizeof node);
        int type = 0;
        std::memcpy(&type, &node.type, sizeof type);
        const char* source = nullptr;
        if (type == GUMBO_NODE_ELEMENT || type == GUMBO_NODE_TEMPLATE)
            source = node.v.element.original_tag.data;
        else if (type == GUMBO_NODE_TEXT || type == GUMBO_NODE_WHITESPACE || type == GUMBO_NODE_COMMENT ||
                 type == GUMBO_NODE_CDATA)
            source = node.v.text.original_text.data;
        if (source > m_html.data() && source < m_html.data() + m_html.size())
            m_furthest = std::max(m_furthest, size_t(source - m_html.data()));
    }
}

// What the parser frees stays until the page goes: it counts in the budget, which the parser's
// growing buffers at most double.
void ParsedPage::deallocate(void*, void*) {}
