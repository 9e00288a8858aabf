/*
 * Shows either a web page or a PDF, and reports the size its content needs. showPage and showPDF
 * each drop the other kind, so at most one of m_page and m_pdf is set, and the measuring and
 * drawing methods branch on that. Measuring a web page also lays it out, and drawRect paints that
 * layout, so a page must be measured before it is drawn.
 */
#include "WebDocumentView.h"

#include "CGContext.h"
#include "CairoBridge.h"
#include "PDFDocument.h"
#include "internal/web/WebPage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPageGap = 0;
} // namespace

WebDocumentView::WebDocumentView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
}

WebDocumentView::~WebDocumentView() = default;

void WebDocumentView::showPage(std::shared_ptr<WebPage> page, const std::string& title, const std::string& text)
{
    m_title = title;
    m_text = text;
    m_pdf.reset();
    m_page = std::move(page);
    if (m_page) {
        // The view owns the page and the page owns this callback, so a strong reference would keep
        // both alive forever. It also needs the view to be held by a shared_ptr already.
        std::weak_ptr<UIResponder> weak = weak_from_this();
        m_page->onChange = [weak] {
            auto self = std::static_pointer_cast<WebDocumentView>(weak.lock());
            if (!self)
                return;
            self->setNeedsDisplay();
            if (self->onContentChange)
                self->onContentChange();
        };
        m_page->onFailure = [weak] {
            auto self = std::static_pointer_cast<WebDocumentView>(weak.lock());
            if (self && self->onPageFailure)
                self->onPageFailure();
        };
    }
    setNeedsDisplay();
}

void WebDocumentView::showPDF(std::shared_ptr<PDFDocument> document, double scale)
{
    m_title.clear();
    m_text.clear();
    m_page.reset();
    m_pdf = std::move(document);
    // A zero or negative scale falls back to 1, which keeps sizes and the drawing transform
    // usable.
    m_pdfScale = scale > 0 ? scale : 1;
    if (m_pdf) {
        std::weak_ptr<UIResponder> weak = weak_from_this();
        m_pdf->onPageDrawn = [weak] {
            if (auto self = std::static_pointer_cast<WebDocumentView>(weak.lock()))
                self->setNeedsDisplay();
        };
    }
    setNeedsDisplay();
}

void WebDocumentView::clear()
{
    // A null page also drops any PDF, leaving both heights at 0.
    showPage(nullptr, "", "");
}

double WebDocumentView::contentHeightForWidth(double width) const
{
    if (m_pdf) {
        double height = 0;
        // Each page is rounded up by itself, matching the steps in drawRect. Two pages of scaled
        // height 100.3 take 101 + 101 = 202, not 201.
        for (long i = 0; i < m_pdf->pageCount(); ++i)
            height += std::ceil(m_pdf->pageSize(i).height * m_pdfScale) + (i ? kPageGap : 0);
        return height;
    }
    if (!m_page)
        return 0;
    m_page->layout(width, m_viewportHeight);
    return std::ceil(m_page->contentSize().height);
}

double WebDocumentView::contentWidthForWidth(double width) const
{
    // Starts from the offered width, so the result is never narrower: at 320, content 400.2 wide
    // gives 401 and content 200 wide gives 320.
    double widest = width;
    if (m_pdf) {
        for (long i = 0; i < m_pdf->pageCount(); ++i)
            widest = std::max(widest, std::ceil(m_pdf->pageSize(i).width * m_pdfScale));
    } else if (m_page) {
        m_page->layout(width, m_viewportHeight);
        widest = std::max(widest, std::ceil(m_page->contentSize().width));
    }
    return widest;
}

void WebDocumentView::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    double x0, y0, x1, y1;
    // The clip bounds what needs painting; PDF pages wholly outside it are skipped, and a web page
    // is given it as the area to draw.
    cairo_clip_extents(CGContextGetCairo(c), &x0, &y0, &x1, &y1);
    if (m_pdf) {
        double y = 0;
        for (long i = 0; i < m_pdf->pageCount(); ++i) {
            const double height = m_pdf->pageSize(i).height * m_pdfScale;
            if (y < y1 && y + height > y0) {
                // Save and restore confine the shift and scale to this page; otherwise they would
                // add up from page to page.
                cairo_save(CGContextGetCairo(c));
                cairo_translate(CGContextGetCairo(c), 0, y);
                cairo_scale(CGContextGetCairo(c), m_pdfScale, m_pdfScale);
                m_pdf->renderPage(i, c);
                cairo_restore(CGContextGetCairo(c));
            }
            // Advances for skipped pages too, so later ones keep their place.
            y += std::ceil(height) + kPageGap;
        }
        return;
    }
    if (m_page) {
        // Laid out at the width the web view gave the page (wider pages keep their own width).
        m_page->draw(CGContextGetCairo(c), CGRectMake(x0, y0, x1 - x0, y1 - y0));
    }
}
