#include "WebPage.h"

#include "Dispatch.h"
#include "LocalDocuments.h"
#include "NSLog.h"
#include "NSURLSession.h"
#include "RendererMessage.h"
#include "RendererProcess.h"
#include "internal/web/PageLimits.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

namespace {

double g_firstDrawSeconds = PageLimits::kFirstDrawSeconds;
double g_frameSeconds = PageLimits::kFrameSeconds;

// Bounds on what the renderer may answer: no page is larger, no address or selector longer.
constexpr double kMaxCoordinate = 1e7;
constexpr size_t kMaxAddress = 64 << 10;
constexpr size_t kMaxTitle = 64 << 10;
constexpr double kMaxScale = 4;

bool sane(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

WebPage::RemoteLoader& installedRemoteLoader()
{
    static WebPage::RemoteLoader loader = [](const std::string& url,
                                             std::function<void(std::optional<std::string>)> completion) {
        NSURLRequest request;
        request.url = url;
        auto task = NSURLSession::sharedSession().dataTaskWithRequest(
            request, [completion](const std::string& body, const NSHTTPURLResponse* response,
                                  const std::optional<NSError>& error) {
                const bool ok = !error && (!response || (response->statusCode >= 200 && response->statusCode < 300));
                completion(ok ? std::optional<std::string>(body) : std::nullopt);
            });
        task->resume();
    };
    return loader;
}

bool isWebAddress(const std::string& url)
{
    const auto startsWith = [&](const char* scheme) { return strncasecmp(url.c_str(), scheme, strlen(scheme)) == 0; };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

std::shared_ptr<WebPage> WebPage::create(const std::string& html, const std::string& baseURL)
{
    std::shared_ptr<WebPage> page(new WebPage(html, baseURL));
    if (!page->start(false) && !(page->m_hasContent && page->start(true)))
        page->fail();
    page->m_html.clear();
    return page;
}

WebPage::WebPage(std::string html, std::string baseURL) : m_html(std::move(html)), m_baseURL(std::move(baseURL)) {}

WebPage::~WebPage()
{
    // A renderer that drew its page well serves the next one.
    if (m_renderer && !m_showsText && !m_failed)
        RendererProcess::giveBack(std::move(m_renderer));
}

void WebPage::setRemoteImageLoader(RemoteLoader loader)
{
    if (loader)
        installedRemoteLoader() = std::move(loader);
}

const WebPage::RemoteLoader& WebPage::remoteImageLoader()
{
    return installedRemoteLoader();
}

void WebPage::setTimeBudgets(double firstDraw, double frame)
{
    g_firstDrawSeconds = firstDraw;
    g_frameSeconds = frame;
}

double WebPage::firstDrawBudget()
{
    return g_firstDrawSeconds;
}

int WebPage::rendererPid() const
{
    return m_renderer ? m_renderer->pid() : 0;
}

// Until the page is first drawn its steps share the first drawing's budget; each step, later ones
// alone, has at least a frame's.
int64_t WebPage::deadline()
{
    const int64_t frame = RendererMessage::nowMilliseconds() + int64_t(g_frameSeconds * 1000);
    return m_drawn ? frame : std::max(frame, m_firstDrawDeadline);
}

bool WebPage::start(bool asText)
{
    m_firstDrawDeadline = RendererMessage::nowMilliseconds() + int64_t(g_firstDrawSeconds * 1000);
    m_drawn = false;
    m_showsText = asText;
    m_renderer = RendererProcess::take();
    if (!m_renderer)
        return false;
    const std::string& html = asText ? m_document.text() : m_html;
    const auto body = exchange(Writer(Kind::Load).text(html).text(m_baseURL).u32(asText ? 1 : 0).frame(),
                               uint8_t(Kind::Size), m_firstDrawDeadline);
    if (!body || !readSize(*body)) {
        m_renderer.reset();
        return false;
    }
    return true;
}

std::optional<std::string> WebPage::request(const std::string& frame, uint8_t kind)
{
    if (m_failed)
        return std::nullopt;
    if (auto body = exchange(frame, kind, deadline()))
        return body;
    // The renderer failed on the page: the page as its text, in a new one.
    m_renderer.reset();
    if (!m_showsText && m_hasContent && start(true)) {
        const auto laidOut = !m_laidOut ? std::optional<std::string>("")
                                        : exchange(Writer(Kind::Layout).f64(m_width).f64(m_viewportHeight).frame(),
                                                   uint8_t(Kind::Size), deadline());
        if (laidOut && (!m_laidOut || readSize(*laidOut))) {
            if (auto body = exchange(frame, kind, deadline()))
                return body;
        }
    }
    fail();
    return std::nullopt;
}

// One request and its reply; the renderer's own requests on the way are served. Anything else,
// or nothing by the deadline, is the renderer's failure.
std::optional<std::string> WebPage::exchange(const std::string& frame, uint8_t kind, int64_t deadline)
{
    if (!m_renderer || !m_renderer->send(frame))
        return std::nullopt;
    while (true) {
        auto body = m_renderer->receive(deadline);
        if (!body)
            return std::nullopt;
        Reader in(*body);
        if (!in.kind())
            return std::nullopt;
        if (uint8_t(*in.kind()) == kind)
            return body;
        if (*in.kind() == Kind::Content && !m_hasContent && readContent(in))
            continue;
        if (*in.kind() == Kind::Fetch && serveFetch(in))
            continue;
        NSLog("the page renderer answered what was not asked: it is stopped");
        return std::nullopt;
    }
}

bool WebPage::readContent(Reader& in)
{
    std::string title, text;
    uint32_t count = 0;
    if (!in.text(title, kMaxTitle) || !in.text(text, 4 * PageLimits::kTextBytes) || !in.u32(count) ||
        count > PageLimits::kElements)
        return false;
    std::vector<std::string> scripts(count);
    for (std::string& script : scripts) {
        if (!in.text(script, PageLimits::kTextBytes))
            return false;
    }
    if (!in.complete())
        return false;
    m_document = HTMLDocument(std::move(title), std::move(text), std::move(scripts));
    m_hasContent = true;
    return true;
}

bool WebPage::serveFetch(Reader& in)
{
    std::string url;
    uint32_t wait = 0;
    if (!in.text(url, kMaxAddress) || !in.u32(wait) || wait > 1 || !in.complete())
        return false;
    if (wait) {
        const auto bytes = LocalDocuments::readForPage(url, m_baseURL);
        const bool found = bytes && bytes->size() < RendererMessage::kMaxBytes - 2 * kMaxAddress;
        return m_renderer->send(
            Writer(Kind::Fetched).text(url).u32(found ? 1 : 0).text(found ? *bytes : std::string()).frame());
    }
    if (!isWebAddress(url))
        return true;
    std::weak_ptr<WebPage> weak = weak_from_this();
    remoteImageLoader()(url, [weak, url](std::optional<std::string> bytes) {
        // A cached picture may answer at once, inside this exchange: it is laid in on a later turn.
        dispatch_async(dispatch_get_main_queue(), [weak, url, bytes = std::move(bytes)] {
            if (auto self = weak.lock())
                self->pictureFetched(url, bytes);
        });
    });
    return true;
}

void WebPage::pictureFetched(const std::string& url, const std::optional<std::string>& bytes)
{
    if (m_failed || m_showsText)
        return;
    const bool found = bytes && bytes->size() < RendererMessage::kMaxBytes - 2 * kMaxAddress;
    const auto body =
        request(Writer(Kind::Fetched).text(url).u32(found ? 1 : 0).text(found ? *bytes : std::string()).frame(),
                uint8_t(Kind::Size));
    if (!body || !readSize(*body))
        return;
    auto keepAlive = shared_from_this();
    if (onChange)
        onChange();
}

bool WebPage::readSize(const std::string& body)
{
    Reader in(body);
    double width = 0, height = 0;
    if (!in.f64(width) || !in.f64(height) || !in.complete() || !sane(width, 0, kMaxCoordinate) ||
        !sane(height, 0, kMaxCoordinate))
        return false;
    m_contentSize = CGSizeMake(width, height);
    return true;
}

void WebPage::layout(double width, double viewportHeight)
{
    if (m_failed || !sane(width, 0, kMaxCoordinate) || width <= 0)
        return;
    viewportHeight = sane(viewportHeight, 0, kMaxCoordinate) ? viewportHeight : 0;
    if (m_laidOut && width == m_width && viewportHeight == m_viewportHeight)
        return;
    const auto body = request(Writer(Kind::Layout).f64(width).f64(viewportHeight).frame(), uint8_t(Kind::Size));
    if (!body)
        return;
    if (!readSize(*body)) {
        fail();
        return;
    }
    m_width = width;
    m_viewportHeight = viewportHeight;
    m_laidOut = true;
}

void WebPage::draw(cairo_t* cr, CGRect clip)
{
    if (m_failed || !cr || clip.size.width <= 0 || clip.size.height <= 0)
        return;
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const double wanted = std::clamp(std::hypot(dx, dy), 0.1, kMaxScale);
    const auto body = request(Writer(Kind::Draw)
                                  .f64(clip.origin.x)
                                  .f64(clip.origin.y)
                                  .f64(clip.size.width)
                                  .f64(clip.size.height)
                                  .f64(wanted)
                                  .frame(),
                              uint8_t(Kind::Pixels));
    if (!body)
        return;
    Reader in(*body);
    double scale = 0;
    uint32_t width = 0, height = 0;
    const bool whole = in.f64(scale) && in.u32(width) && in.u32(height) && in.complete() &&
                       sane(scale, 0.001, wanted) && width <= std::ceil(clip.size.width * scale) + 1 &&
                       height <= std::ceil(clip.size.height * scale) + 1 &&
                       size_t(width) * size_t(height) * 4 <= RendererMessage::kDrawingBytes;
    if (!whole) {
        NSLog("the page renderer's drawing does not add up: it is stopped");
        fail();
        return;
    }
    m_drawn = true;
    if (!width || !height)
        return;
    // The renderer waits for its next message: the drawing area holds this drawing.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(m_renderer->drawing()), CAIRO_FORMAT_ARGB32,
                                            int(width), int(height), int(width) * 4);
    cairo_save(cr);
    cairo_translate(cr, clip.origin.x, clip.origin.y);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

std::optional<std::string> WebPage::linkAt(CGPoint point)
{
    if (m_failed || !sane(point.x, -kMaxCoordinate, kMaxCoordinate) || !sane(point.y, -kMaxCoordinate, kMaxCoordinate))
        return std::nullopt;
    const auto body = request(Writer(Kind::LinkAt).f64(point.x).f64(point.y).frame(), uint8_t(Kind::Link));
    if (!body)
        return std::nullopt;
    Reader in(*body);
    uint32_t found = 0;
    std::string url;
    if (!in.u32(found) || !in.text(url, kMaxAddress) || !in.complete() || found > 1) {
        fail();
        return std::nullopt;
    }
    return found ? std::optional<std::string>(std::move(url)) : std::nullopt;
}

std::vector<ClickChain::Element> WebPage::clickableAt(CGPoint point)
{
    if (m_failed || !sane(point.x, -kMaxCoordinate, kMaxCoordinate) || !sane(point.y, -kMaxCoordinate, kMaxCoordinate))
        return {};
    const auto body = request(Writer(Kind::ClickableAt).f64(point.x).f64(point.y).frame(), uint8_t(Kind::Clickable));
    if (!body)
        return {};
    auto chain = ClickChain::read(*body);
    if (!chain) {
        fail();
        return {};
    }
    return std::move(*chain);
}

std::vector<CGRect> WebPage::boxes(const std::string& selector)
{
    std::vector<CGRect> result;
    if (m_failed || selector.size() > 4096)
        return result;
    const auto body = request(Writer(Kind::Boxes).text(selector).frame(), uint8_t(Kind::BoxList));
    if (!body)
        return result;
    Reader in(*body);
    uint32_t count = 0;
    if (!in.u32(count) || count > body->size() / 32) {
        fail();
        return result;
    }
    result.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        double x = 0, y = 0, w = 0, h = 0;
        if (!in.f64(x) || !in.f64(y) || !in.f64(w) || !in.f64(h) || !sane(x, -kMaxCoordinate, kMaxCoordinate) ||
            !sane(y, -kMaxCoordinate, kMaxCoordinate) || !sane(w, 0, kMaxCoordinate) || !sane(h, 0, kMaxCoordinate)) {
            fail();
            return {};
        }
        result.push_back(CGRectMake(x, y, w, h));
    }
    if (!in.complete()) {
        fail();
        return {};
    }
    return result;
}

size_t WebPage::picturePixels()
{
    if (m_failed)
        return 0;
    const auto body = request(Writer(Kind::Pictures).frame(), uint8_t(Kind::Count));
    if (!body)
        return 0;
    Reader in(*body);
    uint32_t pixels = 0;
    if (!in.u32(pixels) || !in.complete()) {
        fail();
        return 0;
    }
    return pixels;
}

void WebPage::fail()
{
    m_renderer.reset();
    if (m_failed)
        return;
    m_failed = true;
    m_contentSize = CGSizeZero;
    std::weak_ptr<WebPage> weak = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weak] {
        auto self = weak.lock();
        if (self && self->onFailure)
            self->onFailure();
    });
}
