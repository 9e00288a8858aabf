#include "ParsedPage.h"

#include "LayoutBudget.h"

#include <gumbo.h>

#include <algorithm>

namespace {

constexpr size_t kBlockBytes = 256 << 10;
constexpr size_t kAlignment = alignof(std::max_align_t);
constexpr size_t kAllocationsPerReading = 64;

} // namespace

std::unique_ptr<ParsedPage> ParsedPage::parse(std::string_view html, size_t bytes, double seconds)
{
    std::unique_ptr<ParsedPage> page(new ParsedPage);
    page->m_budget = bytes;
    page->m_deadline = LayoutBudget::now() + seconds;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParsedPage::allocate;
    options.deallocator = &ParsedPage::deallocate;
    options.userdata = page.get();
    // The parse errors change nothing of the tree: none are kept.
    options.max_errors = 0;
    // The parser is C and holds nothing but this memory: past a budget the allocation leaves it
    // for here, and its memory goes with the page.
    if (setjmp(page->m_overBudget) != 0)
        return nullptr;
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
    size = (std::max<size_t>(size, 1) + kAlignment - 1) / kAlignment * kAlignment;
    self->m_used += size;
    // Every element the parser makes is allocated: the clock is read every few of them.
    if (self->m_used > self->m_budget ||
        (++self->m_allocations % kAllocationsPerReading == 0 && LayoutBudget::now() > self->m_deadline))
        std::longjmp(self->m_overBudget, 1);
    if (size > kBlockBytes / 4) {
        self->m_blocks.emplace_back(new char[size]);
        return self->m_blocks.back().get();
    }
    if (size > self->m_left) {
        self->m_blocks.emplace_back(new char[kBlockBytes]);
        self->m_free = self->m_blocks.back().get();
        self->m_left = kBlockBytes;
    }
    void* pointer = self->m_free;
    self->m_free += size;
    self->m_left -= size;
    return pointer;
}

// What the parser frees stays until the page goes: it counts in the budget, which the parser's
// growing buffers at most double.
void ParsedPage::deallocate(void*, void*) {}
