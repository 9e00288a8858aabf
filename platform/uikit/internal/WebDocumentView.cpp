#include "WebDocumentView.h"

#include "CGContext.h"
#include "CairoBridge.h"
#include "NSAttributedString.h"
#include "PDFDocument.h"
#include "TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTitleGap = 8;
constexpr double kPageGap = 0;
} // namespace

WebDocumentView::WebDocumentView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(false);
}

WebDocumentView::~WebDocumentView() = default;

void WebDocumentView::showText(const std::string& title, const std::string& text)
{
    m_title = title;
    m_text = text;
    m_pdf.reset();
    m_titleLayout.reset();
    m_textLayout.reset();
    setNeedsDisplay();
}

void WebDocumentView::showPDF(std::shared_ptr<PDFDocument> document, double scale)
{
    m_title.clear();
    m_text.clear();
    m_titleLayout.reset();
    m_textLayout.reset();
    m_pdf = std::move(document);
    m_pdfScale = scale > 0 ? scale : 1;
    setNeedsDisplay();
}

void WebDocumentView::clear()
{
    showText("", "");
}

std::shared_ptr<TextLayout> WebDocumentView::layout(const std::string& text, bool isTitle, double width) const
{
    auto& cache = isTitle ? m_titleLayout : m_textLayout;
    if (cache && cache->options().width == width)
        return cache;
    TextLayout::Options options;
    options.width = width;
    options.font = isTitle ? UIFont::boldSystemFontOfSize(20) : UIFont::systemFontOfSize(16);
    options.color = UIColor::blackColor();
    options.lineBreakMode = NSLineBreakMode::ByWordWrapping;
    cache = std::make_shared<TextLayout>(NSAttributedString(text), options);
    return cache;
}

double WebDocumentView::contentHeightForWidth(double width) const
{
    if (m_pdf) {
        double height = 0;
        for (long i = 0; i < m_pdf->pageCount(); ++i)
            height += std::ceil(m_pdf->pageSize(i).height * m_pdfScale) + (i ? kPageGap : 0);
        return height;
    }
    if (m_title.empty() && m_text.empty())
        return 0;
    const double inner = std::max(1.0, width - 2 * kMargin);
    double height = kMargin;
    if (!m_title.empty())
        height += std::ceil(layout(m_title, true, inner)->size().height) + (m_text.empty() ? 0 : kTitleGap);
    if (!m_text.empty())
        height += std::ceil(layout(m_text, false, inner)->size().height);
    return height + kMargin;
}

double WebDocumentView::contentWidthForWidth(double width) const
{
    double widest = width;
    if (m_pdf) {
        for (long i = 0; i < m_pdf->pageCount(); ++i)
            widest = std::max(widest, std::ceil(m_pdf->pageSize(i).width * m_pdfScale));
    }
    return widest;
}

void WebDocumentView::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    if (m_pdf) {
        double x0, y0, x1, y1;
        cairo_clip_extents(CGContextGetCairo(c), &x0, &y0, &x1, &y1);
        double y = 0;
        for (long i = 0; i < m_pdf->pageCount(); ++i) {
            const double height = m_pdf->pageSize(i).height * m_pdfScale;
            if (y < y1 && y + height > y0) {
                cairo_save(CGContextGetCairo(c));
                cairo_translate(CGContextGetCairo(c), 0, y);
                cairo_scale(CGContextGetCairo(c), m_pdfScale, m_pdfScale);
                m_pdf->renderPage(i, c);
                cairo_restore(CGContextGetCairo(c));
            }
            y += std::ceil(height) + kPageGap;
        }
        return;
    }
    const double inner = std::max(1.0, bounds().size.width - 2 * kMargin);
    double y = kMargin;
    if (!m_title.empty()) {
        auto title = layout(m_title, true, inner);
        title->draw(c, CGPointMake(kMargin, y));
        y += std::ceil(title->size().height) + kTitleGap;
    }
    if (!m_text.empty())
        layout(m_text, false, inner)->draw(c, CGPointMake(kMargin, y));
}
