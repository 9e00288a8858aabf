// Web pages as a server sends them, through the page renderer's own work on one page: read within
// the page limits, laid out with its CSS, its first screen drawn, then asked for a link and boxes.
// Run with -rss_limit_mb and -timeout at the renderer's own limits (scripts/fuzz.sh): a page that
// passes them is a finding, as the renderer would be stopped on it.
#include "FuzzHome.h"
#include "NSRunLoop.h"
#include "PageRenderer.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        NSRunLoop::mainRunLoop().setMainThread();
        FuzzHome::home();
        return true;
    }();
    (void)ready;
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    PageRenderer::renderOnce(html, "http://127.0.0.1:9/travonixweb/plan.html");
    return 0;
}
