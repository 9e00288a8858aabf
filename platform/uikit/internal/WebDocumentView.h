#pragma once

#include "UIView.h"

#include <memory>
#include <string>

class PDFDocument;
class TextLayout;

// What a web view's scroll view shows of a loaded page: the title and the readable text laid
// out plainly (no HTML layout), or the pages of a PDF one under another.
class WebDocumentView : public UIView {
public:
    static constexpr double kMargin = 8;

    explicit WebDocumentView(CGRect frame = CGRectZero);
    ~WebDocumentView() override;

    void showText(const std::string& title, const std::string& text);
    // `scale`: points of the view per point of the PDF page.
    void showPDF(std::shared_ptr<PDFDocument> document, double scale);
    void clear();

    const std::string& title() const { return m_title; }
    const std::string& text() const { return m_text; }
    const std::shared_ptr<PDFDocument>& pdf() const { return m_pdf; }
    double pdfScale() const { return m_pdfScale; }

    // The height the content takes at `width`, and its width (wider than `width` for PDF pages
    // that are not scaled to fit).
    double contentHeightForWidth(double width) const;
    double contentWidthForWidth(double width) const;

    void drawRect(CGRect rect) override;
    const char* typeName() const override { return "UIWebDocumentView"; }

private:
    std::shared_ptr<TextLayout> layout(const std::string& text, bool isTitle, double width) const;

    std::string m_title;
    std::string m_text;
    std::shared_ptr<PDFDocument> m_pdf;
    double m_pdfScale = 1;
    mutable std::shared_ptr<TextLayout> m_titleLayout;
    mutable std::shared_ptr<TextLayout> m_textLayout;
};
