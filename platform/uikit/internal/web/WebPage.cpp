/*
 * Shows an HTML page by asking a renderer process for its content, size and pixels and keeping the
 * last answers. create() starts a renderer and sends Load; layout(), draw() and the queries go
 * through request(), whose replies come later and are checked before use. An arriving size or
 * frame runs onChange, and the draw() that follows asks for another frame if one is due. When a
 * renderer fails, rendererFailed() starts one on the page's text and request() repeats its
 * question there; fail() is the final state. Callbacks to the renderer hold the page weakly, so it
 * may go away with answers pending.
 */
#include "WebPage.h"

#include "Dispatch.h"
#include "LocalDocuments.h"
#include "NSLog.h"
#include "NSURLSession.h"
#include "RendererHost.h"
#include "RendererMessage.h"
#include "internal/web/PageLimits.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

namespace {

double g_firstDrawSeconds = PageLimits::kFirstDrawSeconds;
double g_frameSeconds = PageLimits::kFrameSeconds;

// Bounds on what the renderer may answer: no page is larger, no address or selector longer.
constexpr double kMaxCoordinate = 1e7;
constexpr size_t kMaxAddress = 64 << 10;
constexpr double kMaxScale = 4;

// Both ends count as inside; NaN and the infinities fail.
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
                // Without an error a missing response counts as success; one that is there must
                // have a 2xx status, so 204 passes and 304 or 404 gives nullopt.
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

// start() is called here and not in the constructor because it uses weak_from_this(), which needs
// a shared_ptr that already owns the page. When no renderer starts, the failed page is still
// returned.
std::shared_ptr<WebPage> WebPage::create(const std::string& html, const std::string& baseURL)
{
    // The page goes to its renderer as it is; it is not kept (megabytes at times).
    std::shared_ptr<WebPage> page(new WebPage(baseURL));
    if (!page->start(false, html))
        page->fail();
    return page;
}

WebPage::WebPage(std::string baseURL) : m_baseURL(std::move(baseURL)) {}

WebPage::~WebPage()
{
    // The surface goes before the host is given back, since its pixels lie in the host's drawing
    // area.
    if (m_frame)
        cairo_surface_destroy(m_frame);
    // A renderer that drew its page well serves the next one.
    if (m_host && !m_showsText && !m_failed)
        m_host->giveBack();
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

// The frame budget is read at each request, so open pages use the new one from their next step; a
// first-drawing floor already set by start() stays as it was.
void WebPage::setTimeBudgets(double firstDraw, double frame)
{
    g_firstDrawSeconds = firstDraw;
    g_frameSeconds = frame;
}

double WebPage::firstDrawBudget()
{
    return g_firstDrawSeconds;
}

double WebPage::frameBudget()
{
    return g_frameSeconds;
}

int WebPage::rendererPid() const
{
    return m_host ? m_host->pid() : 0;
}

// Until the page is first drawn its steps share the first drawing's budget (the host's floor);
// each step, later ones alone, has at least a frame's.
bool WebPage::start(bool asText, const std::string& html)
{
    m_drawn = false;
    m_showsText = asText;
    m_host = RendererHost::start();
    if (!m_host)
        return false;
    // An absolute time in milliseconds: a budget of 2.5 s with the clock at 10000 gives 12500.
    // framed() sets the floor to 0 once the first frame is in.
    m_host->setDeadlineFloor(RendererMessage::nowMilliseconds() + int64_t(g_firstDrawSeconds * 1000));
    std::weak_ptr<WebPage> weak = weak_from_this();
    m_host->onMessage = [weak](Reader& in, const std::string&) {
        auto self = weak.lock();
        return self && self->onMessage(in);
    };
    // The raw host pointer is only compared: a failure reported by a host already replaced must
    // not bring down the new one.
    m_host->onFailure = [weak, host = m_host.get()] {
        auto self = weak.lock();
        if (self && self->m_host.get() == host)
            self->rendererFailed();
    };
    m_host->request(Writer(Kind::Load).text(html).text(m_baseURL).u32(asText ? 1 : 0).frame(), Kind::Size,
                    int64_t(g_frameSeconds * 1000), [weak, host = m_host.get()](std::optional<std::string> body) {
                        auto self = weak.lock();
                        if (self && body && self->m_host.get() == host && !self->readSize(*body))
                            self->m_host->fail("its page's size does not add up");
                    });
    // A replacement renderer knows nothing of an earlier layout(), so the last width and viewport
    // height are sent again, after Load. For a new page m_laidOut is still false and the first
    // layout() sends them.
    if (m_laidOut) {
        m_host->request(Writer(Kind::Layout).f64(m_width).f64(m_viewportHeight).frame(), Kind::Size,
                        int64_t(g_frameSeconds * 1000), [weak, host = m_host.get()](std::optional<std::string> body) {
                            auto self = weak.lock();
                            if (self && body && self->m_host.get() == host && !self->readSize(*body))
                                self->m_host->fail("its page's size does not add up");
                        });
    }
    return true;
}

// The renderer failed on the page: the page as its text, in a new one; else the page failed.
void WebPage::rendererFailed()
{
    // onChange, run by changed(), may drop the last reference to the page. `failed` likewise keeps
    // the old host alive to the end, since this runs from its onFailure callback.
    auto keepAlive = shared_from_this();
    auto failed = std::move(m_host);
    // start() sets m_showsText, so a failure of the text renderer skips this branch and ends in
    // fail(). Without m_hasContent there is no text to show.
    if (!m_showsText && m_hasContent && start(true, m_document.text())) {
        changed();
        return;
    }
    fail();
}

void WebPage::request(std::string frame, Kind kind, Reply reply)
{
    if (m_failed || !m_host) {
        // Posted, so that the reply does not run inside the caller's own call.
        dispatch_async(dispatch_get_main_queue(), [reply = std::move(reply)] { reply(std::nullopt); });
        return;
    }
    std::weak_ptr<WebPage> weak = weak_from_this();
    const RendererHost* asked = m_host.get();
    // Asked again, once, of the renderer that took a failed one's place.
    auto again = [weak, asked, frame, kind, reply](std::optional<std::string> body) mutable {
        auto self = weak.lock();
        // A nullopt with a different host in place means that the text fallback took over, and the
        // question goes to it. With the same host, or none, nullopt passes through.
        if (body || !self || self->m_failed || !self->m_host || self->m_host.get() == asked) {
            reply(std::move(body));
            return;
        }
        // `reply` goes in bare, without `again`, so a second failure reaches the caller instead of
        // a further retry.
        self->m_host->request(std::move(frame), kind, int64_t(g_frameSeconds * 1000), std::move(reply));
    };
    m_host->request(std::move(frame), kind, int64_t(g_frameSeconds * 1000), std::move(again));
}

void WebPage::whenSettled(std::function<void()> done)
{
    request(std::string(), Kind(0), [done = std::move(done)](const std::optional<std::string>&) { done(); });
}

// false refuses the message: another kind, a malformed body, or a Content after the first. So
// m_document is filled at most once and outlives a change of renderer.
bool WebPage::onMessage(Reader& in)
{
    if (*in.kind() == Kind::Content && !m_hasContent)
        return readContent(in);
    if (*in.kind() == Kind::Fetch)
        return serveFetch(in);
    return false;
}

// Everything is read into locals and moved into m_document only once the body is used up exactly,
// so a bad message leaves the document as it was.
bool WebPage::readContent(Reader& in)
{
    std::string title, text;
    uint32_t count = 0;
    if (!in.text(title, PageLimits::kTitleBytes) || !in.text(text, 4 * PageLimits::kTextBytes) || !in.u32(count) ||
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
        // Twice kMaxAddress, 128 KiB, is held back so that the address (at most 64 KiB) and the
        // other fields fit beside the bytes. A larger document is answered as not found.
        const bool found = bytes && bytes->size() < RendererMessage::kMaxBytes - 2 * kMaxAddress;
        m_host->send(Writer(Kind::Fetched).text(url).u32(found ? 1 : 0).text(found ? *bytes : std::string()).frame());
        return true;
    }
    if (!isWebAddress(url))
        return true;
    std::weak_ptr<WebPage> weak = weak_from_this();
    remoteImageLoader()(url, [weak, url](std::optional<std::string> bytes) {
        // A cached picture may answer at once: it is laid in on a later turn.
        dispatch_async(dispatch_get_main_queue(), [weak, url, bytes = std::move(bytes)] {
            if (auto self = weak.lock())
                self->pictureFetched(url, bytes);
        });
    });
    return true;
}

void WebPage::pictureFetched(const std::string& url, const std::optional<std::string>& bytes)
{
    // A fetch may outlast the renderer that asked for it; the text page that took its place is
    // sent no pictures.
    if (m_failed || m_showsText)
        return;
    const bool found = bytes && bytes->size() < RendererMessage::kMaxBytes - 2 * kMaxAddress;
    std::weak_ptr<WebPage> weak = weak_from_this();
    request(Writer(Kind::Fetched).text(url).u32(found ? 1 : 0).text(found ? *bytes : std::string()).frame(), Kind::Size,
            [weak](std::optional<std::string> body) {
                if (auto self = weak.lock())
                    self->sizeArrived(body);
            });
}

bool WebPage::readSize(const std::string& body)
{
    Reader in(body);
    double width = 0, height = 0;
    // !(width >= 0) refuses NaN along with the negatives. An infinite size gets past and is cut to
    // kMaxCoordinate below.
    if (!in.f64(width) || !in.f64(height) || !in.complete() || !(width >= 0) || !(height >= 0))
        return false;
    // A page larger than any drawing is drawn to the bound.
    m_contentSize = CGSizeMake(std::min(width, kMaxCoordinate), std::min(height, kMaxCoordinate));
    return true;
}

// A new size after a layout or a picture: the page changed; a size that does not add up fails it.
void WebPage::sizeArrived(const std::optional<std::string>& body)
{
    if (!body)
        return;
    if (!readSize(*body)) {
        fail();
        return;
    }
    changed();
}

void WebPage::changed()
{
    auto keepAlive = shared_from_this();
    // Raised before onChange, so that a draw() made from inside it already finds the held frame
    // out of date.
    ++m_version;
    if (onChange)
        onChange();
}

void WebPage::layout(double width, double viewportHeight)
{
    if (m_failed || !sane(width, 0, kMaxCoordinate) || width <= 0)
        return;
    // A bad height becomes 0 before the comparison below: a NaN kept in m_viewportHeight would not
    // equal itself, and each call would ask again.
    viewportHeight = sane(viewportHeight, 0, kMaxCoordinate) ? viewportHeight : 0;
    if (m_laidOut && width == m_width && viewportHeight == m_viewportHeight)
        return;
    m_width = width;
    m_viewportHeight = viewportHeight;
    m_laidOut = true;
    std::weak_ptr<WebPage> weak = weak_from_this();
    request(Writer(Kind::Layout).f64(width).f64(viewportHeight).frame(), Kind::Size,
            [weak](std::optional<std::string> body) {
                if (auto self = weak.lock())
                    self->sizeArrived(body);
            });
}

namespace {

bool contains(CGRect outer, CGRect inner)
{
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

} // namespace

void WebPage::draw(cairo_t* cr, CGRect clip)
{
    if (m_failed || !cr || clip.size.width <= 0 || clip.size.height <= 0)
        return;
    // The device length of a unit step along x; hypot keeps it right under rotation. A context
    // scaled by 2 gives 2, and one scaled by 6 is held to kMaxScale, 4.
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    const double wanted = std::clamp(std::hypot(dx, dy), 0.1, kMaxScale);
    if (m_frame) {
        cairo_save(cr);
        cairo_translate(cr, m_frameArea.origin.x, m_frameArea.origin.y);
        cairo_scale(cr, 1 / m_frameScale, 1 / m_frameScale);
        cairo_set_source_surface(cr, m_frame, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Compared with the scale asked for, not the one delivered: the renderer may answer 2 with
    // 1.5, and a test against m_frameScale would then ask without end.
    const bool current = m_frame && m_frameVersion == m_version && m_frameWanted == wanted;
    // One Draw is out at a time. A change meanwhile is caught later: framed() runs onChange, and
    // the next draw() finds the version, scale or area not matching. A frame without margins does
    // not count as enough either, which brings the second, larger one.
    if ((current && m_frameMargins && contains(m_frameArea, clip)) || m_frameAsked)
        return;
    // The page's first frame is the clip alone, which comes soonest; every later one has half a clip
    // more above and below, so that a scroll finds its pixels there (the last frame shows meanwhile).
    const bool margins = m_frame != nullptr;
    CGRect area = clip;
    if (margins) {
        // Stops at the top of the page: a clip at y 1000, 400 high, gives 800 to 1600; one at y
        // 100 gives 0 to 700.
        area.origin.y = std::max(0.0, clip.origin.y - clip.size.height / 2);
        area.size.height = clip.origin.y + clip.size.height * 1.5 - area.origin.y;
    }
    m_frameAsked = true;
    // The half not on show, so that the renderer does not write over pixels still being painted: 0
    // for the first frame, then 1, 0, 1.
    const uint32_t half = m_frame ? 1 - m_frameHalf : 0;
    std::weak_ptr<WebPage> weak = weak_from_this();
    request(Writer(Kind::Draw)
                .f64(area.origin.x)
                .f64(area.origin.y)
                .f64(area.size.width)
                .f64(area.size.height)
                .f64(wanted)
                .u32(half)
                .frame(),
            Kind::Pixels, [weak, area, wanted, half, margins, version = m_version](std::optional<std::string> body) {
                auto self = weak.lock();
                if (!self)
                    return;
                // Cleared for nullopt as well, else draw() would not ask again.
                self->m_frameAsked = false;
                if (body)
                    self->framed(*body, area, wanted, half, margins, version);
            });
}

// The frame is shown from the half of the drawing area it lies in, uncopied: the next one is drawn
// in the other half.
void WebPage::framed(const std::string& body, CGRect area, double wanted, uint32_t half, bool margins, uint64_t version)
{
    Reader in(body);
    double scale = 0;
    uint32_t width = 0, height = 0;
    // Rounding up and one pixel more are allowed: 300 units at scale 2 admit a width of 601. The
    // product is taken in size_t, since in 32 bits 65536 by 65536 would wrap to 0.
    const bool whole = in.f64(scale) && in.u32(width) && in.u32(height) && in.complete() &&
                       sane(scale, 0.001, wanted) && width <= std::ceil(area.size.width * scale) + 1 &&
                       height <= std::ceil(area.size.height * scale) + 1 &&
                       size_t(width) * size_t(height) * 4 <= RendererMessage::kFrameBytes;
    if (!whole || !m_host || !m_host->drawing()) {
        NSLog("the page renderer's drawing does not add up: it is stopped");
        fail();
        return;
    }
    if (!m_drawn) {
        m_drawn = true;
        m_host->setDeadlineFloor(0);
    }
    cairo_surface_t* surface = nullptr;
    // If no surface can be made, the old frame and its fields stay as they were.
    if (width && height && !(surface = m_host->drawingSurface(half * RendererMessage::kFrameBytes, width, height)))
        return;
    if (m_frame)
        cairo_surface_destroy(m_frame);
    m_frame = surface;
    m_frameArea = area;
    m_frameScale = scale;
    m_frameWanted = wanted;
    // The version at the time of asking: if the layout changed since, it is below m_version and
    // the next draw() asks again.
    m_frameVersion = version;
    m_frameHalf = half;
    m_frameMargins = margins;
    auto keepAlive = shared_from_this();
    if (onChange)
        onChange();
}

void WebPage::linkAt(CGPoint point, std::function<void(std::optional<std::string>)> done)
{
    // Negative points may be asked about; one that is not finite or lies beyond kMaxCoordinate is
    // answered at once, before linkAt() returns.
    if (m_failed || !sane(point.x, -kMaxCoordinate, kMaxCoordinate) || !sane(point.y, -kMaxCoordinate, kMaxCoordinate))
        return done(std::nullopt);
    std::weak_ptr<WebPage> weak = weak_from_this();
    request(Writer(Kind::LinkAt).f64(point.x).f64(point.y).frame(), Kind::Link,
            [weak, done = std::move(done)](std::optional<std::string> body) {
                auto self = weak.lock();
                if (!self || !body)
                    return done(std::nullopt);
                Reader in(*body);
                uint32_t found = 0;
                std::string url;
                if (!in.u32(found) || !in.text(url, kMaxAddress) || !in.complete() || found > 1) {
                    self->fail();
                    return done(std::nullopt);
                }
                done(found ? std::optional<std::string>(std::move(url)) : std::nullopt);
            });
}

void WebPage::clickableAt(CGPoint point, std::function<void(std::vector<ClickChain::Element>)> done)
{
    if (m_failed || !sane(point.x, -kMaxCoordinate, kMaxCoordinate) || !sane(point.y, -kMaxCoordinate, kMaxCoordinate))
        return done({});
    std::weak_ptr<WebPage> weak = weak_from_this();
    request(Writer(Kind::ClickableAt).f64(point.x).f64(point.y).frame(), Kind::Clickable,
            [weak, done = std::move(done)](std::optional<std::string> body) {
                auto self = weak.lock();
                if (!self || !body)
                    return done({});
                auto chain = ClickChain::read(*body);
                // The checks of the body are in ClickChain::read(). `done` still gets its empty
                // list after the page has failed, so the caller is not left waiting.
                if (!chain) {
                    self->fail();
                    return done({});
                }
                done(std::move(*chain));
            });
}

void WebPage::boxes(const std::string& selector, std::function<void(std::vector<CGRect>)> done)
{
    if (m_failed || selector.size() > 4096)
        return done({});
    std::weak_ptr<WebPage> weak = weak_from_this();
    request(Writer(Kind::Boxes).text(selector).frame(), Kind::BoxList,
            [weak, done = std::move(done)](std::optional<std::string> body) {
                auto self = weak.lock();
                if (!self || !body)
                    return done({});
                Reader in(*body);
                uint32_t count = 0;
                // A box takes four doubles, 32 bytes, so a body of 100 bytes holds 3 at most.
                // Checked before reserve(), which would otherwise take its size from a wild count.
                if (!in.u32(count) || count > body->size() / 32) {
                    self->fail();
                    return done({});
                }
                std::vector<CGRect> result;
                result.reserve(count);
                for (uint32_t i = 0; i < count; ++i) {
                    double x = 0, y = 0, w = 0, h = 0;
                    // Positions may be negative, sizes may not. An infinite width or height passes
                    // here and is cut by bounded().
                    if (!in.f64(x) || !in.f64(y) || !in.f64(w) || !in.f64(h) || !std::isfinite(x) ||
                        !std::isfinite(y) || !(w >= 0) || !(h >= 0)) {
                        self->fail();
                        return done({});
                    }
                    // A box past the bound of a page's size lies at its bound.
                    const auto bounded = [](double v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); };
                    result.push_back(CGRectMake(bounded(x), bounded(y), bounded(w), bounded(h)));
                }
                if (!in.complete()) {
                    self->fail();
                    return done({});
                }
                done(std::move(result));
            });
}

// 0 stands both for a page without pictures and for a failure.
void WebPage::picturePixels(std::function<void(size_t)> done)
{
    if (m_failed)
        return done(0);
    std::weak_ptr<WebPage> weak = weak_from_this();
    request(Writer(Kind::Pictures).frame(), Kind::Count,
            [weak, done = std::move(done)](std::optional<std::string> body) {
                auto self = weak.lock();
                if (!self || !body)
                    return done(0);
                Reader in(*body);
                uint32_t pixels = 0;
                if (!in.u32(pixels) || !in.complete()) {
                    self->fail();
                    return done(0);
                }
                done(pixels);
            });
}

void WebPage::fail()
{
    if (m_host) {
        // Moving m_host out and clearing onFailure first keeps the host's failure from coming back
        // into rendererFailed(), which could start a text renderer.
        auto host = std::move(m_host);
        host->onFailure = nullptr;
        host->fail("the page failed");
    }
    // A repeated call may still stop a host, but onFailure is posted once.
    if (m_failed)
        return;
    m_failed = true;
    m_contentSize = CGSizeZero;
    std::weak_ptr<WebPage> weak = weak_from_this();
    // Posted, so that onFailure does not run inside the call that failed, and the caller of
    // create() has time to set it.
    dispatch_async(dispatch_get_main_queue(), [weak] {
        auto self = weak.lock();
        if (self && self->onFailure)
            self->onFailure();
    });
}
