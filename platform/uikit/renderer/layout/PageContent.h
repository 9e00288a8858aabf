#pragma once

#include <string>
#include <vector>

struct GumboInternalNode;

// What a page's scripts see of it, read from the tree the HTML parser built for the page (the one
// its layout is written from): the title, the readable text (blocks and line breaks as new lines,
// paragraphs and the larger headings an empty line apart, blanks collapsed, scripts, styles and the
// title left out; at most the text a page holds, PageLimits::kTextBytes) and the inline scripts in
// page order.
struct PageContent {
    std::string title;
    std::string text;
    std::vector<std::string> scripts;

    static PageContent read(const GumboInternalNode* document);
};
