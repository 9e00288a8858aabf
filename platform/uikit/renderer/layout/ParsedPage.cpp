#include "ParsedPage.h"

#include <gumbo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kBlockBytes = 256 << 10;
constexpr size_t kAlignment = alignof(std::max_align_t);

std::atomic<size_t> g_parsed{0};

// A field of what may be a node, read as bytes: an allocation of a node's size may be something
// else, whose bytes are then no valid field.
template <typename Field> Field fieldOf(const void* node, size_t offset)
{
    Field value{};
    std::memcpy(&value, static_cast<const char*>(node) + offset, sizeof value);
    return value;
}

// The formatting elements, which the parser keeps a list of: it looks for the innermost of them
// through the open elements, from the outermost, for each character of text.
bool isFormatting(int tag)
{
    switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_I:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
        return true;
    default:
        return false;
    }
}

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
    // parser places a node in the tree (gives it its parent) before it makes the next one, and
    // before it reads on: once placed, the node made last is one level below its parent, and a
    // formatting element deeper than the budget stops the parse before any text under it is read.
    const bool node = size == sizeof(GumboNode);
    if (self->m_lastNode && !self->m_lastPlaced) {
        const void* parent = fieldOf<const void*>(self->m_lastNode, offsetof(GumboNode, parent));
        if (parent || node)
            self->place(parent);
    }
    if (node)
        ++self->m_nodes;
    size = (std::max<size_t>(size, 1) + kAlignment - 1) / kAlignment * kAlignment;
    self->m_used += size;
    if (self->m_used > self->m_budget || self->m_nodes > self->m_nodeBudget || self->m_tooDeep)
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
    if (node) {
        self->m_lastNode = pointer;
        self->m_lastPlaced = false;
    }
    return pointer;
}

// The node made last, now under `parent` (nullptr: placed nowhere, as the document): its depth is
// kept for its children.
void ParsedPage::place(const void* parent)
{
    const auto found = m_depths.find(parent);
    const size_t depth = found == m_depths.end() ? 0 : found->second + 1;
    m_depths[m_lastNode] = depth;
    m_lastPlaced = true;
    if (depth > m_depthBudget && fieldOf<int>(m_lastNode, offsetof(GumboNode, type)) == GUMBO_NODE_ELEMENT &&
        isFormatting(fieldOf<int>(m_lastNode, offsetof(GumboNode, v.element.tag))))
        m_tooDeep = true;
}

// What the parser frees stays until the page goes: it counts in the budget, which the parser's
// growing buffers at most double.
void ParsedPage::deallocate(void*, void*) {}
