#include "ParsedPage.h"

#include <gumbo.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr size_t kBlockBytes = 256 << 10;
constexpr size_t kAlignment = alignof(std::max_align_t);

std::atomic<size_t> g_parsed{0};

} // namespace

std::unique_ptr<ParsedPage> ParsedPage::parse(std::string_view html, size_t bytes, size_t nodes, size_t depth)
{
    ++g_parsed;
    std::unique_ptr<ParsedPage> page(new ParsedPage);
    page->m_budget = bytes;
    page->m_nodeBudget = nodes;
    page->m_depthBudget = depth;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParsedPage::allocate;
    options.deallocator = &ParsedPage::deallocate;
    options.userdata = page.get();
    // The parse errors change nothing of the tree: none are kept.
    options.max_errors = 0;
    // The parser is C and holds nothing but this memory: past a budget the allocation leaves it
    // for here, and its memory goes with the page. The parser makes a node whole before it places
    // it in the tree, and grows a list before it adds to it: what it placed is whole when it
    // stops. The document is the first node it makes.
    if (setjmp(page->m_overBudget) != 0) {
        page->m_cut = true;
        const auto* first = static_cast<const GumboNode*>(page->m_firstNode);
        page->m_document = first && first->type == GUMBO_NODE_DOCUMENT ? first : nullptr;
        return page;
    }
    page->m_document = gumbo_parse_with_options(&options, html.data(), html.size())->document;
    return page;
}

ParsedPage::~ParsedPage() = default;

size_t ParsedPage::parsedCount()
{
    return g_parsed;
}

void* ParsedPage::allocate(void* context, size_t size)
{
    auto* self = static_cast<ParsedPage*>(context);
    // Every node of the tree (element, text or comment) is one allocation of a node's size. The
    // parser has placed a node in the tree before it makes the next one: the node made last is one
    // level below its parent then. Only the parent's address is read of it, since an allocation of
    // a node's size may be something else (whose "parent" is then no node made here).
    const bool node = size == sizeof(GumboNode);
    bool tooDeep = false;
    if (node) {
        ++self->m_nodes;
        if (self->m_lastNode) {
            const auto parent = self->m_depths.find(static_cast<const GumboNode*>(self->m_lastNode)->parent);
            const size_t depth = parent == self->m_depths.end() ? 0 : parent->second + 1;
            self->m_depths[self->m_lastNode] = depth;
            tooDeep = depth > self->m_depthBudget;
        }
    }
    size = (std::max<size_t>(size, 1) + kAlignment - 1) / kAlignment * kAlignment;
    self->m_used += size;
    if (self->m_used > self->m_budget || self->m_nodes > self->m_nodeBudget || tooDeep)
        std::longjmp(self->m_overBudget, 1);
    // Zeroed: a field the parser had not filled in when it stopped reads as none.
    void* pointer = nullptr;
    if (size > kBlockBytes / 4) {
        self->m_blocks.emplace_back(new char[size]());
        pointer = self->m_blocks.back().get();
    } else {
        if (size > self->m_left) {
            self->m_blocks.emplace_back(new char[kBlockBytes]());
            self->m_free = self->m_blocks.back().get();
            self->m_left = kBlockBytes;
        }
        pointer = self->m_free;
        self->m_free += size;
        self->m_left -= size;
    }
    if (node && !self->m_firstNode)
        self->m_firstNode = pointer;
    if (node)
        self->m_lastNode = pointer;
    return pointer;
}

// What the parser frees stays until the page goes: it counts in the budget, which the parser's
// growing buffers at most double.
void ParsedPage::deallocate(void*, void*) {}
