// Web pages as a server sends them: the page's text, title and scripts read, and the page laid out
// with its CSS and asked for links and boxes.
#include "NSRunLoop.h"
#include "internal/HTMLDocument.h"
#include "internal/web/WebPage.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool mainThread = [] {
        NSRunLoop::mainRunLoop().setMainThread();
        // No picture of a page leaves the process.
        WebPage::setRemoteImageLoader([](const std::string&, auto completion) { completion(nullptr); });
        return true;
    }();
    (void)mainThread;
    const std::string html(reinterpret_cast<const char*>(data), size);
    const HTMLDocument document = HTMLDocument::parse(html);
    HTMLDocument::decodeEntities(document.title());
    auto page = WebPage::create(html, "http://127.0.0.1:9/page.html");
    if (!page)
        return 0;
    page->layout(375, 667);
    page->title();
    page->linkAt({20, 20});
    page->boxes("a");
    NSRunLoop::mainRunLoop().drain(100);
    return 0;
}
