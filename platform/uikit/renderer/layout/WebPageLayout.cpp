#include "WebPageLayout.h"

#include "PageWriter.h"
#include "TextLayout.h"
#include "WebDefaultStyle.h"
#include "WebPageContainer.h"
#include "internal/web/PageLimits.h"

#include <litehtml/litehtml.h>

#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The default style sheet is parsed once for every page.
litehtml::context& sharedContext()
{
    static litehtml::context* context = [] {
        auto* c = new litehtml::context;
        c->load_master_stylesheet(WebDefaultStyle::styleSheet());
        return c;
    }();
    return *context;
}

// The boxes elements cover, by element: its own, or for an inline element (which has none of its
// own) the union of what its content covers. They are found in one walk of the tree, each place
// its parent's plus its own offset: asked element by element (each place summed up its parents,
// each inline element's content walked again for each element around it), formatting nested
// hundreds deep took seconds.
using Extents = std::unordered_map<const litehtml::element*, CGRect>;

std::optional<CGRect> collectExtents(const litehtml::element::ptr& el, int parentX, int parentY, Extents& out)
{
    const litehtml::position& p = el->get_position();
    const int x = parentX + p.x, y = parentY + p.y;
    std::optional<CGRect> box;
    for (size_t i = 0; i < el->get_children_count(); ++i) {
        const auto child = collectExtents(el->get_child(static_cast<int>(i)), x, y, out);
        if (child && !(p.width > 0 && p.height > 0))
            box = box ? CGRectUnion(*box, *child) : *child;
    }
    if (p.width > 0 && p.height > 0)
        box = CGRectMake(x, y, p.width, p.height);
    if (box)
        out.emplace(el.get(), *box);
    return box;
}

Extents extentsOf(const litehtml::element::ptr& root)
{
    Extents extents;
    if (root)
        collectExtents(root, 0, 0, extents);
    return extents;
}

// Whether tables, as the styles make elements tables (the layout adds a table around cells
// without one), nest no deeper than the limit.
bool tablesWithinLimit(const litehtml::element::ptr& root)
{
    if (!root)
        return true;
    std::vector<std::pair<litehtml::element::ptr, size_t>> left{{root, 0}};
    while (!left.empty()) {
        auto [el, tables] = std::move(left.back());
        left.pop_back();
        const auto display = el->get_display();
        if (display == litehtml::display_table || display == litehtml::display_inline_table) {
            if (++tables > PageLimits::kTableNesting)
                return false;
        }
        for (size_t i = 0; i < el->get_children_count(); ++i)
            left.emplace_back(el->get_child(static_cast<int>(i)), tables);
    }
    return true;
}

} // namespace

void WebPageLayout::prepare()
{
    sharedContext();
    TextLayout::measuringContext();
}

PageWriter::Written WebPageLayout::read(const std::string& html)
{
    return PageWriter::bounded(html);
}

std::shared_ptr<WebPageLayout> WebPageLayout::create(PageWriter::Written written, const std::string& baseURL,
                                                     Surroundings surroundings, bool asText)
{
    std::shared_ptr<WebPageLayout> page(new WebPageLayout);
    page->m_container = std::make_unique<WebPageContainer>(baseURL);
    page->m_container->readResource = std::move(surroundings.readResource);
    page->m_container->requestPicture = std::move(surroundings.requestPicture);
    page->m_content = std::move(written.content);
    // The layout is given the page's tree within what a page may cost (PageLimits.h); a page
    // whose styles still nest tables deeper shows as its text.
    const std::string html = asText ? PageWriter::textPage(written.text) : written.html;
    page->m_document = litehtml::document::createFromUTF8(html.c_str(), page->m_container.get(), &sharedContext());
    if (!asText && !tablesWithinLimit(page->m_document->root())) {
        page->m_document.reset();
        page->m_document = litehtml::document::createFromUTF8(PageWriter::textPage(written.text).c_str(),
                                                              page->m_container.get(), &sharedContext());
    }
    std::weak_ptr<WebPageLayout> weak = page;
    page->m_container->onImageLoaded = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_needsLayout = true;
        self->layout(self->m_layoutWidth);
        if (self->onChange)
            self->onChange();
    };
    return page;
}

WebPageLayout::~WebPageLayout()
{
    // The document's fonts are released through the container: drop the document first.
    m_document.reset();
}

void WebPageLayout::layout(double width, double viewportHeight)
{
    if (!m_document || width <= 0)
        return;
    if (!m_needsLayout && width == m_layoutWidth)
        return;
    m_layoutWidth = width;
    m_needsLayout = false;
    const int w = static_cast<int>(std::floor(width));
    m_container->setViewportSize(CGSizeMake(w, viewportHeight > 0 ? viewportHeight : 0));
    m_document->render(w);
    m_contentSize = CGSizeMake(std::max(w, m_document->width()), m_document->height());
    // The pictures are held no larger than they are drawn.
    if (m_document->root()) {
        for (const auto& el : m_document->root()->select_all("img[src]")) {
            const litehtml::position p = el->get_placement();
            litehtml::size drawn;
            drawn.width = p.width;
            drawn.height = p.height;
            m_container->pictureDrawnAt(m_container->resolve(el->get_attr("src")), drawn);
        }
    }
}

void WebPageLayout::draw(cairo_t* cr, CGRect clip)
{
    if (!m_document || !cr)
        return;
    const litehtml::position area(
        static_cast<int>(std::floor(clip.origin.x)), static_cast<int>(std::floor(clip.origin.y)),
        static_cast<int>(std::ceil(clip.size.width)) + 1, static_cast<int>(std::ceil(clip.size.height)) + 1);
    m_document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &area);
}

void WebPageLayout::pictureFetched(const std::string& url, const std::string& bytes)
{
    m_container->pictureFetched(url, bytes);
}

std::optional<std::string> WebPageLayout::linkAt(CGPoint point)
{
    if (!m_document || !m_document->root())
        return std::nullopt;
    const int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    for (auto el = m_document->root()->get_element_by_point(x, y, x, y); el; el = el->parent()) {
        const char* tag = el->get_tagName();
        const char* href = el->get_attr("href");
        if (tag && std::string(tag) == "a" && href)
            return m_container->resolve(href);
    }
    // The area a link's content covers, when the hit test found only its surroundings.
    const auto links = m_document->root()->select_all("a[href]");
    if (links.empty())
        return std::nullopt;
    const Extents extents = extentsOf(m_document->root());
    for (const auto& el : links) {
        const auto box = extents.find(el.get());
        if (box != extents.end() && CGRectContainsPoint(box->second, point))
            return m_container->resolve(el->get_attr("href"));
    }
    return std::nullopt;
}

std::vector<ClickChain::Element> WebPageLayout::clickableAt(CGPoint point)
{
    std::vector<ClickChain::Element> chain;
    if (!m_document || !m_document->root())
        return chain;
    const int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    litehtml::element::ptr hit = m_document->root()->get_element_by_point(x, y, x, y);
    if (!hit) {
        // The smallest box holding the point, when the hit test found nothing there.
        double smallest = 0;
        for (const auto& [el, box] : extentsOf(m_document->root())) {
            const double area = box.size.width * box.size.height;
            if (CGRectContainsPoint(box, point) && (!hit || area < smallest)) {
                hit = const_cast<litehtml::element*>(el)->shared_from_this();
                smallest = area;
            }
        }
    }
    const auto attribute = [](const litehtml::element::ptr& el, const char* name, size_t bound) {
        const char* value = el->get_attr(name);
        const std::string_view text = value ? std::string_view(value) : std::string_view();
        return text.size() <= bound ? std::string(text) : std::string();
    };
    for (auto el = hit; el && chain.size() < ClickChain::kMaxElements; el = el->parent())
        chain.push_back(
            {attribute(el, "id", ClickChain::kMaxIdBytes), attribute(el, "onclick", ClickChain::kMaxHandlerBytes)});
    return chain;
}

std::vector<CGRect> WebPageLayout::boxes(const std::string& selector) const
{
    std::vector<CGRect> result;
    if (!m_document || !m_document->root())
        return result;
    const auto found = m_document->root()->select_all(selector);
    if (found.empty())
        return result;
    const Extents extents = extentsOf(m_document->root());
    for (const auto& el : found) {
        const auto box = extents.find(el.get());
        if (box != extents.end()) {
            result.push_back(box->second);
        } else {
            const litehtml::position p = el->get_placement();
            result.push_back(CGRectMake(p.x, p.y, 0, 0));
        }
    }
    return result;
}

size_t WebPageLayout::picturePixels() const
{
    return m_container ? m_container->picturePixels() : 0;
}

std::string WebPageLayout::title() const
{
    return m_container ? m_container->caption() : std::string();
}
