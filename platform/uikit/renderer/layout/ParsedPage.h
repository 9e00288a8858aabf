#pragma once

#include <csetjmp>
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct GumboInternalNode;
struct GumboInternalOutput;

// An HTML page as the HTML parser (gumbo, the parser the layout itself uses) builds its tree, in
// memory of its own that the tree may fill only up to a budget of bytes, of nodes and of how deep a
// formatting element (b, i, a...) opens (the parser looks through the open elements for most tags,
// and down to the innermost formatting element for each character of text: a page costs it its
// length times that depth). The page is parsed once: at the budget the parser is stopped, and the
// tree is what it built of the page so far. The tree is dropped with the page at once, however
// deep it is.
class ParsedPage {
public:
    // `depth`: of a formatting element, counted from the document's children.
    static std::unique_ptr<ParsedPage> parse(std::string_view html, size_t bytes, size_t nodes, size_t depth);
    ~ParsedPage();
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    // The document node; nullptr only when the parser built none.
    const GumboInternalNode* document() const { return m_document; }
    // Whether the parser was stopped at the budget: the tree holds the page's start only.
    bool cut() const { return m_cut; }
    // How many pages were parsed in this process.
    static size_t parsedCount();

private:
    ParsedPage() = default;
    static void* allocate(void* self, size_t size);
    static void deallocate(void* self, void* pointer);
    void place(const void* parent);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
    size_t m_used = 0;
    size_t m_budget = 0;
    size_t m_nodes = 0;
    size_t m_nodeBudget = 0;
    size_t m_depthBudget = 0;
    const void* m_lastNode = nullptr; // the node made last
    bool m_lastPlaced = false;        // its depth is known
    bool m_tooDeep = false;
    std::unordered_map<const void*, size_t> m_depths; // of the nodes made before it, the document's 0
    const GumboInternalNode* m_document = nullptr;
    const void* m_firstNode = nullptr;
    bool m_cut = false;
    std::jmp_buf m_overBudget;
};
