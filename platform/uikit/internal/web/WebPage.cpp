#include "WebPage.h"

#include "HTMLDocument.h"
#include "ImageDrawing.h"
#include "LazyLibrary.h"
#include "LocalDocuments.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "NSURLSession.h"
#include "TextLayout.h"
#include "UIFont.h"
#include "UIImage.h"
#include "URLEncoding.h"
#include "WebLayoutModule.h"

#include <tuple>

namespace {

const TravonixWebLayoutFunctions* webLayout()
{
    static LazyLibrary library(LazyLibrary::besideExecutable("libtravonix-web.so"));
    using Entry = const TravonixWebLayoutFunctions* (*)();
    static const TravonixWebLayoutFunctions* table = [] {
        const auto entry = library.function<Entry>("travonix_web_layout_functions");
        if (!entry)
            NSLog("web pages cannot be laid out: " + library.error());
        return entry ? entry() : nullptr;
    }();
    return table;
}

WebPage::RemoteImageLoader& installedRemoteLoader()
{
    static WebPage::RemoteImageLoader loader = [](const std::string& url,
                                                  std::function<void(std::shared_ptr<UIImage>)> completion) {
        NSURLRequest request;
        request.url = url;
        auto task = NSURLSession::sharedSession().dataTaskWithRequest(
            request, [completion](const std::string& body, const NSHTTPURLResponse* response,
                                  const std::optional<NSError>& error) {
                const bool ok = !error && (!response || (response->statusCode >= 200 && response->statusCode < 300));
                completion(ok ? UIImage::imageWithData(body) : nullptr);
            });
        task->resume();
    };
    return loader;
}

// The platform functions the module calls, named here so that every executable that makes pages
// links them (a static library's parts are linked only when something names them).
[[gnu::used]] const auto kWebLayoutNeeds =
    std::make_tuple(&TextLayout::measuringContext, &ImageDrawing::draw, &UIFont::systemFamily, &NSBundle::mainBundle,
                    &NSFileManager::defaultManager, &NSFileManager::contentsAtPath, &URLEncoding::percentUnescape,
                    &UIImage::imageWithData, &UIImage::pixelWidth, &UIImage::pixelHeight, &UIImage::size,
                    &LocalDocuments::pathOfFileURL, &LocalDocuments::mayRead);

} // namespace

std::shared_ptr<WebPage> WebPage::create(const std::string& html, const std::string& baseURL)
{
    std::shared_ptr<WebPage> page(new WebPage);
    page->m_layout = webLayout();
    if (page->m_layout) {
        page->m_page = page->m_layout->create(html.data(), html.size(), baseURL.c_str());
        page->m_layout->setOnChange(page->m_page, &WebPage::changed, page.get());
    }
    return page;
}

void WebPage::setRemoteImageLoader(RemoteImageLoader loader)
{
    if (loader)
        installedRemoteLoader() = std::move(loader);
}

const WebPage::RemoteImageLoader& WebPage::remoteImageLoader()
{
    return installedRemoteLoader();
}

WebPage::~WebPage()
{
    if (m_page)
        m_layout->destroy(m_page);
}

void WebPage::changed(void* context)
{
    auto* self = static_cast<WebPage*>(context);
    double width = 0, height = 0;
    self->m_layout->layout(self->m_page, self->m_width, self->m_viewportHeight, &width, &height);
    self->m_contentSize = CGSizeMake(width, height);
    if (self->onChange)
        self->onChange();
}

void WebPage::layout(double width, double viewportHeight)
{
    if (!m_page)
        return;
    m_width = width;
    m_viewportHeight = viewportHeight;
    double contentWidth = 0, contentHeight = 0;
    m_layout->layout(m_page, width, viewportHeight, &contentWidth, &contentHeight);
    m_contentSize = CGSizeMake(contentWidth, contentHeight);
}

void WebPage::draw(cairo_t* cr, CGRect clip)
{
    if (m_page && cr)
        m_layout->draw(m_page, cr, clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
}

std::optional<std::string> WebPage::linkAt(CGPoint point)
{
    std::string url;
    const auto keep = [](void* context, const char* text) { *static_cast<std::string*>(context) = text; };
    if (!m_page || !m_layout->linkAt(m_page, point.x, point.y, keep, &url))
        return std::nullopt;
    return url;
}

std::vector<CGRect> WebPage::boxes(const std::string& selector) const
{
    std::vector<CGRect> result;
    const auto add = [](void* context, double x, double y, double width, double height) {
        static_cast<std::vector<CGRect>*>(context)->push_back(CGRectMake(x, y, width, height));
    };
    if (m_page)
        m_layout->boxes(m_page, selector.c_str(), add, &result);
    return result;
}

size_t WebPage::picturePixels() const
{
    return m_page ? m_layout->picturePixels(m_page) : 0;
}

std::string WebPage::title() const
{
    std::string title;
    const auto keep = [](void* context, const char* text) { *static_cast<std::string*>(context) = text; };
    if (m_page)
        m_layout->title(m_page, keep, &title);
    return title;
}

HTMLDocument WebPage::document() const
{
    struct Read {
        std::string title;
        std::string text;
        std::vector<std::string> scripts;
    } read;
    const auto answer = [](void* context, const char* title, const char* text) {
        static_cast<Read*>(context)->title = title;
        static_cast<Read*>(context)->text = text;
    };
    const auto script = [](void* context, const char* source, size_t size) {
        static_cast<Read*>(context)->scripts.emplace_back(source, size);
    };
    if (m_page)
        m_layout->content(m_page, answer, script, &read);
    return HTMLDocument(std::move(read.title), std::move(read.text), std::move(read.scripts));
}
