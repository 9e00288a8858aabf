#include "PageRenderer.h"

#include "layout/WebPageLayout.h"
#include "pdf/PDFRenderer.h"
#include "script/ScriptRunner.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <utility>
#include <vector>

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

namespace {

// Bounds on what a message may ask: a page point no page reaches, a scale no screen has.
constexpr double kMaxCoordinate = 1e7;
constexpr double kMaxScale = 4;
// How long the renderer waits with nothing asked before it hands back to the system the heap pages
// its work left free (a page replaced, a layout's scratch), which it would otherwise go on holding.
constexpr int64_t kQuietMilliseconds = 50;
// What it keeps of them: a page's usual work reuses that much, and pages handed back cost the next
// page the faults of fresh ones (tens of microseconds each on a shared machine).
constexpr size_t kKeptFreeBytes = size_t{4} << 20;

bool sane(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// The largest scale at which `width` x `height` points, each side rounded up to whole pixels, take
// at most `pixels`: the root of (width s + 1)(height s + 1) = pixels, which bounds the rounded sides.
double fittingScale(double width, double height, double pixels)
{
    const double area = width * height;
    if (area <= 0)
        return kMaxScale;
    const double sides = width + height;
    return (std::sqrt(sides * sides + 4 * area * (pixels - 1)) - sides) / (2 * area) * (1 - 1e-12);
}

} // namespace

// What a page or PDF message has the renderer send carries the message's id.
PageRenderer::PageRenderer(Send send, Receive receive, std::span<unsigned char> drawing)
    : m_unstamped(std::move(send)), m_send([this](const std::string& frame) {
          std::string stamped = frame;
          RendererMessage::setId(stamped, m_id);
          m_unstamped(stamped);
      }),
      m_receive(std::move(receive)), m_drawing(drawing), m_pdf(std::make_unique<PDFRenderer>(m_send, drawing))
{
}

PageRenderer::~PageRenderer() = default;

bool PageRenderer::handle(std::string_view body)
{
    Reader in(body);
    if (!in.kind())
        return false;
    if (ScriptRunner::handles(*in.kind())) {
        if (!m_scripts)
            m_scripts = std::make_unique<ScriptRunner>(m_unstamped, m_receive);
        return m_scripts->handle(body);
    }
    m_id = in.id();
    if (PDFRenderer::handles(*in.kind()))
        return m_pdf->handle(in);
    bool ok = false;
    switch (*in.kind()) {
    case Kind::Load:
        ok = load(in);
        break;
    case Kind::Layout:
        ok = layout(in);
        break;
    case Kind::Draw:
        ok = draw(in);
        break;
    case Kind::LinkAt:
        ok = linkAt(in);
        break;
    case Kind::ClickableAt:
        ok = clickableAt(in);
        break;
    case Kind::Boxes:
        ok = boxes(in);
        break;
    case Kind::Pictures:
        ok = in.complete();
        if (ok)
            m_send(Writer(Kind::Count).u32(uint32_t(m_page ? m_page->picturePixels() : 0)).frame());
        break;
    case Kind::Fetched:
        ok = fetched(in);
        break;
    default:
        return false;
    }
    return ok && !m_broken;
}

std::optional<int64_t> PageRenderer::nextTimer() const
{
    return m_scripts ? m_scripts->nextTimer() : std::nullopt;
}

void PageRenderer::runDueTimers()
{
    if (m_scripts)
        m_scripts->runDueTimers();
}

bool PageRenderer::load(Reader& in)
{
    std::string_view html;
    std::string baseURL;
    uint32_t asText = 0;
    if (!in.view(html) || !in.text(baseURL, 64 << 10) || !in.u32(asText) || !in.complete())
        return false;
    m_page.reset();
    m_width = 0;
    PageWriter::Written written;
    if (asText)
        written.text.assign(html);
    else
        written = WebPageLayout::read(std::string(html));
    // What the page's scripts see goes first: should the styling never end, the web view still
    // has the page's text.
    // A title past what the web view reads is cut, at a character's start.
    std::string_view title = written.content.title;
    if (title.size() > PageLimits::kTitleBytes) {
        size_t cut = PageLimits::kTitleBytes;
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut;
        title = title.substr(0, cut);
    }
    Writer content(Kind::Content);
    content.text(title).text(written.content.text).u32(uint32_t(written.content.scripts.size()));
    for (const std::string& script : written.content.scripts)
        content.text(script);
    if (!asText)
        m_send(content.frame());
    WebPageLayout::Surroundings surroundings;
    surroundings.readResource = [this](const std::string& url) { return readResource(url); };
    surroundings.requestPicture = [this](const std::string& url) {
        m_send(Writer(Kind::Fetch).text(url).u32(0).frame());
    };
    m_page = WebPageLayout::create(std::move(written), baseURL, std::move(surroundings), asText != 0);
    sendSize();
    return true;
}

bool PageRenderer::layout(Reader& in)
{
    double width = 0, viewportHeight = 0;
    if (!in.f64(width) || !in.f64(viewportHeight) || !in.complete() || !sane(width, 0, kMaxCoordinate) ||
        !sane(viewportHeight, 0, kMaxCoordinate))
        return false;
    m_width = width;
    m_viewportHeight = viewportHeight;
    if (m_page)
        m_page->layout(width, viewportHeight);
    sendSize();
    return true;
}

void PageRenderer::sendSize()
{
    const CGSize size = m_page ? m_page->contentSize() : CGSizeZero;
    m_send(Writer(Kind::Size).f64(size.width).f64(size.height).frame());
}

bool PageRenderer::draw(Reader& in)
{
    double x = 0, y = 0, width = 0, height = 0, scale = 0;
    uint32_t half = 0;
    if (!in.f64(x) || !in.f64(y) || !in.f64(width) || !in.f64(height) || !in.f64(scale) || !in.u32(half) ||
        !in.complete() || !sane(x, -kMaxCoordinate, kMaxCoordinate) || !sane(y, -kMaxCoordinate, kMaxCoordinate) ||
        !sane(width, 0, kMaxCoordinate) || !sane(height, 0, kMaxCoordinate) || !sane(scale, 0.01, kMaxScale) ||
        half > 1)
        return false;
    // The application shows the frame in one half of the drawing area while the next is drawn in
    // the other. The most pixels a half holds: a larger rect is drawn at a lower scale.
    const std::span<unsigned char> target = m_drawing.subspan(half * (m_drawing.size() / 2), m_drawing.size() / 2);
    scale = std::min(scale, fittingScale(width, height, double(target.size() / 4)));
    int pixelWidth = std::max(0, static_cast<int>(std::ceil(width * scale)));
    int pixelHeight = std::max(0, static_cast<int>(std::ceil(height * scale)));
    size_t bytes = size_t(pixelWidth) * 4 * size_t(pixelHeight);
    if (bytes > target.size()) { // only through rounding: nothing is drawn
        pixelWidth = pixelHeight = 0;
        bytes = 0;
    }
    std::memset(target.data(), 0, bytes);
    if (bytes && m_page) {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(target.data(), CAIRO_FORMAT_ARGB32, pixelWidth,
                                                                       pixelHeight, pixelWidth * 4);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -x, -y);
        m_page->draw(cr, CGRectMake(x, y, width, height));
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    m_send(Writer(Kind::Pixels).f64(scale).u32(uint32_t(pixelWidth)).u32(uint32_t(pixelHeight)).frame());
    return true;
}

bool PageRenderer::linkAt(Reader& in)
{
    double x = 0, y = 0;
    if (!in.f64(x) || !in.f64(y) || !in.complete() || !sane(x, -kMaxCoordinate, kMaxCoordinate) ||
        !sane(y, -kMaxCoordinate, kMaxCoordinate))
        return false;
    const auto url = m_page ? m_page->linkAt(CGPointMake(x, y)) : std::nullopt;
    m_send(Writer(Kind::Link).u32(url ? 1 : 0).text(url.value_or(std::string())).frame());
    return true;
}

bool PageRenderer::clickableAt(Reader& in)
{
    double x = 0, y = 0;
    if (!in.f64(x) || !in.f64(y) || !in.complete() || !sane(x, -kMaxCoordinate, kMaxCoordinate) ||
        !sane(y, -kMaxCoordinate, kMaxCoordinate))
        return false;
    m_send(ClickChain::frame(m_page ? m_page->clickableAt(CGPointMake(x, y)) : std::vector<ClickChain::Element>()));
    return true;
}

bool PageRenderer::boxes(Reader& in)
{
    std::string selector;
    if (!in.text(selector, 4096) || !in.complete())
        return false;
    const auto found = m_page ? m_page->boxes(selector) : std::vector<CGRect>();
    Writer out(Kind::BoxList);
    out.u32(uint32_t(found.size()));
    for (const CGRect& box : found)
        out.f64(box.origin.x).f64(box.origin.y).f64(box.size.width).f64(box.size.height);
    m_send(out.frame());
    return true;
}

bool PageRenderer::fetched(Reader& in)
{
    std::string url, bytes;
    uint32_t found = 0;
    if (!in.text(url, 64 << 10) || !in.u32(found) || !in.text(bytes) || !in.complete())
        return false;
    if (m_page && found) {
        m_page->pictureFetched(url, bytes);
        if (m_width > 0)
            m_page->layout(m_width, m_viewportHeight);
    }
    sendSize();
    return true;
}

std::optional<std::string> PageRenderer::readResource(const std::string& url)
{
    if (m_broken)
        return std::nullopt;
    m_send(Writer(Kind::Fetch).text(url).u32(1).frame());
    const auto body = m_receive();
    if (!body) {
        m_broken = true;
        return std::nullopt;
    }
    Reader in(*body);
    std::string answered, bytes;
    uint32_t found = 0;
    if (in.kind() != Kind::Fetched || !in.text(answered, 64 << 10) || !in.u32(found) || !in.text(bytes) ||
        !in.complete() || answered != url) {
        m_broken = true;
        return std::nullopt;
    }
    return found ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

int PageRenderer::serve(int fd, std::span<unsigned char> drawing, void (*beforePage)())
{
    PageRenderer renderer([fd](const std::string& frame) { RendererMessage::send(fd, frame); },
                          [fd] { return RendererMessage::receive(fd); }, drawing);
    bool trimmed = true; // nothing was handled since the heap was last handed back
    while (true) {
        // The scripts' timers run while no message waits.
        if (const auto due = renderer.nextTimer(); due && !RendererMessage::readable(fd, *due)) {
            renderer.runDueTimers();
            continue;
        }
        if (!trimmed) {
            const int64_t quiet = RendererMessage::nowMilliseconds() + kQuietMilliseconds;
            const auto due = renderer.nextTimer();
            if (!RendererMessage::readable(fd, due ? std::min(*due, quiet) : quiet)) {
                if (RendererMessage::nowMilliseconds() >= quiet) {
                    if (mallinfo2().fordblks > kKeptFreeBytes)
                        malloc_trim(0);
                    trimmed = true;
                }
                continue;
            }
        }
        auto body = RendererMessage::receive(fd);
        if (!body)
            break;
        trimmed = false;
        const Kind kind = body->empty() ? Kind(0) : Kind(body->front());
        const bool next =
            kind == Kind::Load || kind == Kind::Evaluate || kind == Kind::PDFOpen || kind == Kind::PDFDraw;
        if (next && beforePage)
            beforePage();
        if (!renderer.handle(*body))
            return 1;
    }
    return 0;
}

void PageRenderer::renderOnce(std::string_view html, const std::string& baseURL)
{
    std::string pending;
    // Two halves, each of the phone-sized drawing asked for below.
    std::vector<unsigned char> drawing(size_t(375) * 603 * 4 * 2);
    PageRenderer renderer(
        [&pending](const std::string& frame) {
            // A fetch the page waits for is answered as not found.
            Reader in(std::string_view(frame).substr(4));
            std::string url;
            uint32_t wait = 0;
            if (in.kind() == Kind::Fetch && in.text(url) && in.u32(wait) && wait)
                pending = Writer(Kind::Fetched).text(url).u32(0).text("").frame().substr(4);
        },
        [&pending]() -> std::optional<std::string> { return std::exchange(pending, std::string()); }, drawing);
    const auto body = [](Writer& writer) { return writer.frame().substr(4); };
    renderer.handle(body(Writer(Kind::Load).text(html).text(baseURL).u32(0)));
    renderer.handle(body(Writer(Kind::Layout).f64(375).f64(603)));
    renderer.handle(body(Writer(Kind::Draw).f64(0).f64(0).f64(375).f64(603).f64(1).u32(1)));
    renderer.handle(body(Writer(Kind::LinkAt).f64(20).f64(20)));
    renderer.handle(body(Writer(Kind::ClickableAt).f64(20).f64(20)));
    renderer.handle(body(Writer(Kind::Boxes).text("a")));
}
