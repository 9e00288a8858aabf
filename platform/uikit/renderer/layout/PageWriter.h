#pragma once

#include "PageContent.h"

#include <string>
#include <string_view>

// The HTML the layout is given for a page: the tree the HTML parser builds for the page, parsed
// once (ParsedPage), written out again within PageLimits (what lies beyond a limit left out, see
// PageLimits.h), so that the layout, parsing it in its turn, builds that same bounded tree. What
// the layout then costs is bounded by the renderer's own limits.
class PageWriter {
public:
    struct Written {
        std::string html;
        std::string text;    // what it shows as text, for a page to fall back on
        PageContent content; // what its scripts see of it
    };
    static Written bounded(std::string_view html);
    // The page's text as a page of its own (at most the limit of text).
    static std::string textPage(std::string_view text);
};
