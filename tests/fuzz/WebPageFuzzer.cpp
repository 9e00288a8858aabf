// Web pages as a server sends them, shown by a web view as a whole: the page's text and title
// read, the page held to its limits, laid out with its CSS and drawn, and its scripts run with the
// application's bridge installed; then asked for links and boxes.
#include "FuzzHome.h"
#include "JavaScriptCore/JSContext.h"
#include "NSRunLoop.h"
#include "Renderer.h"
#include "UIWebView.h"
#include "internal/web/WebPage.h"

#include <cstdint>
#include <string>

namespace {

// The bridge as the application installs it: a method that opens a product and one that goes back.
class Bridge : public JSExport {
public:
    std::map<std::string, Method> exportedMethods() override
    {
        return {
            {"FromJs", [](const JSArguments& arguments) { return JSValue::string(arguments[1].toString()); }},
            {"backToAPP", [](const JSArguments&) { return JSValue::boolean(true); }},
        };
    }
};

class Screen : public UIWebViewDelegate {
public:
    void webViewDidStartLoad(UIWebView* web) override
    {
        web->javaScriptContext()->setObject(std::make_shared<Bridge>(), "AndroidView");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        NSRunLoop::mainRunLoop().setMainThread();
        // No picture of a page leaves the process.
        WebPage::setRemoteImageLoader([](const std::string&, auto completion) { completion(nullptr); });
        FuzzHome::home();
        return true;
    }();
    (void)ready;
    static const auto screen = std::make_shared<Screen>();
    const std::string html(reinterpret_cast<const char*>(data), size);
    auto web = UIWebView::create(CGRectMake(0, 0, 375, 603));
    web->setDelegate(screen);
    // A server's page: it reads none of the application's files.
    web->loadHTMLString(html, "http://127.0.0.1:9/travonixweb/plan.html");
    NSRunLoop::mainRunLoop().runUntil([&] { return !web->isLoading(); }, 10);
    web->layoutIfNeeded();
    UIRenderer::renderToImage(*web, 1.0);
    if (auto page = web->page()) {
        page->linkAt({20, 20});
        page->boxes("a");
    }
    web->stringByEvaluatingJavaScriptFromString("document.title");
    web.reset();
    NSRunLoop::mainRunLoop().drain(100);
    return 0;
}
