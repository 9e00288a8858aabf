// Addresses a web view loads: the bytes of a file or of a reply, of any type it may say, read as
// a PDF by their bytes, a page, text or nothing as their type and their bytes say, then shown.
// The first byte chooses the address's type and whether the bytes come as data or from a file.
#include "FuzzHome.h"
#include "NSRunLoop.h"
#include "Renderer.h"
#include "UIWebView.h"
#include "internal/web/WebPage.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string documents = [] {
        NSRunLoop::mainRunLoop().setMainThread();
        WebPage::setRemoteImageLoader([](const std::string&, auto completion) { completion(std::nullopt); });
        FuzzHome::home();
        return NSFileManager::documentsDirectory();
    }();
    static const char* const kExtensions[] = {".html", ".pdf", ".txt", ".doc", ".docx", ""};
    static const char* const kTypes[] = {
        "text/html", "application/pdf", "text/plain", "application/msword", "application/octet-stream",
        "",          "text/xml",        "image/png"};
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto web = UIWebView::create(CGRectMake(0, 0, 375, 603));
    web->setScalesPageToFit(choice & 0x80);
    if (choice & 0x40) {
        web->loadData(bytes, kTypes[choice % 8], "utf-8", "http://127.0.0.1:9/travonixweb/page");
    } else {
        const std::string path = documents + "/page" + kExtensions[choice % 6];
        FuzzHome::writeFile(path, data + 1, size - 1);
        NSURLRequest request;
        request.url = "file://" + path;
        web->loadRequest(request);
    }
    NSRunLoop::mainRunLoop().runUntil([&] { return !web->isLoading(); }, 10);
    UIRenderer::renderToImage(*web, 1.0);
    web->pageText();
    web.reset();
    NSRunLoop::mainRunLoop().drain(100);
    return 0;
}
