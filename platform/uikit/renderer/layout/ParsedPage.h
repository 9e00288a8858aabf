#pragma once

#include <csetjmp>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

struct GumboInternalNode;
struct GumboInternalOutput;

// An HTML page as the HTML parser (gumbo, the parser the layout itself uses) builds its tree, in
// memory of its own that the tree may fill only up to a budget of bytes and of nodes (the parser
// looks through the open elements for most tags: a deep page costs it the square of its depth):
// a page that needs more is not parsed (its later part is then left out, see PageWriter). The tree
// is dropped with the page at once, however deep it is.
class ParsedPage {
public:
    // nullptr when the tree would take more than `bytes` or `nodes`; past `nodes`, `shorter` is
    // then set to the length of a start of the page that holds fewer (0 when none is known).
    static std::unique_ptr<ParsedPage> parse(std::string_view html, size_t bytes, size_t nodes,
                                             size_t* shorter = nullptr);
    ~ParsedPage();
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    const GumboInternalNode* document() const;

private:
    ParsedPage() = default;
    static void* allocate(void* self, size_t size);
    static void deallocate(void* self, void* pointer);
    // Where the node allocated last came from in the page, once it is filled in.
    void noteLastNode();

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
    size_t m_used = 0;
    size_t m_budget = 0;
    size_t m_nodes = 0;
    size_t m_nodeBudget = 0;
    std::string_view m_html;
    const void* m_lastNode = nullptr; // the node allocated last, filled in once the next one is
    size_t m_furthest = 0;            // the furthest place in the page a node came from
    size_t m_shorter = 0;
    std::jmp_buf m_overBudget;
    GumboInternalOutput* m_output = nullptr;
};
