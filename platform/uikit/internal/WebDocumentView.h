#pragma once

#include "UIView.h"

#include <functional>
#include <memory>
#include <string>

class PDFDocument;
class WebPage;

// What a web view's scroll view shows of a loaded page: the HTML page laid out with its styles,
// or the pages of a PDF one under another.
class WebDocumentView : public UIView {
public:
    explicit WebDocumentView(CGRect frame = CGRectZero);
    ~WebDocumentView() override;

    // `title` and `text`: the page's title and readable text, as its script context sees them.
    void showPage(std::shared_ptr<WebPage> page, const std::string& title, const std::string& text);
    void setTitle(const std::string& title) { m_title = title; }
    void setText(const std::string& text) { m_text = text; }
    // `scale`: points of the view per point of the PDF page.
    void showPDF(std::shared_ptr<PDFDocument> document, double scale);
    void clear();

    const std::string& title() const { return m_title; }
    const std::string& text() const { return m_text; }
    const std::shared_ptr<WebPage>& page() const { return m_page; }
    const std::shared_ptr<PDFDocument>& pdf() const { return m_pdf; }
    double pdfScale() const { return m_pdfScale; }
    // The height of the visible area, for the page's media queries.
    void setViewportHeight(double height) { m_viewportHeight = height; }
    // Runs when the page changed its size or pixels by itself (laid out, a remote picture or a
    // frame arrived).
    std::function<void()> onContentChange;
    // Runs when the page shown could not be shown at all (its renderer failed, see WebPage).
    std::function<void()> onPageFailure;

    // The height the content takes at `width`, and its width (wider than `width` for PDF pages
    // that are not scaled to fit, and for pages wider than the view).
    double contentHeightForWidth(double width) const;
    double contentWidthForWidth(double width) const;

    void drawRect(CGRect rect) override;

private:
    std::string m_title;
    std::string m_text;
    std::shared_ptr<WebPage> m_page;
    std::shared_ptr<PDFDocument> m_pdf;
    double m_pdfScale = 1;
    double m_viewportHeight = 0;
};
