#pragma once

#include "PageContent.h"
#include "UIGeometry.h"
#include "internal/web/PageLimits.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
class WebPageContainer;
namespace litehtml {
class document;
}

// The web layout module's page (see WebPage.h, which the rest of the platform uses): an HTML page
// laid out with CSS by litehtml, drawn into Cairo. Main thread only.
class WebPageLayout {
public:
    static std::shared_ptr<WebPageLayout> create(const std::string& html, const std::string& baseURL);
    ~WebPageLayout();
    WebPageLayout(const WebPageLayout&) = delete;
    WebPageLayout& operator=(const WebPageLayout&) = delete;

    void layout(double width, double viewportHeight = 0);
    CGSize contentSize() const { return m_contentSize; }
    void draw(cairo_t* cr, CGRect clip);
    std::optional<std::string> linkAt(CGPoint point);
    std::vector<CGRect> boxes(const std::string& selector) const;
    std::string title() const;
    // The pixels of the pictures the page holds.
    size_t picturePixels() const;
    // What the page's scripts see of it, read from the parse its layout is written from.
    const PageContent& content() const { return m_content; }

    // Runs when a remote picture of the page arrived and the page's size may have changed.
    std::function<void()> onChange;

private:
    WebPageLayout() = default;
    // The page shown as its text from now on, as a page past its time is.
    void showText();
    void renderText(int width);

    std::unique_ptr<WebPageContainer> m_container;
    std::shared_ptr<litehtml::document> m_document;
    std::string m_text; // the page's text, shown when its layout is past its time
    PageContent m_content;
    double m_layoutWidth = -1;
    bool m_needsLayout = true;
    bool m_laidOut = false;
    bool m_showsText = false;
    // What is left of the page's time for reading, styling and first laying it out, and of its
    // text's time (PageLimits.h).
    double m_pageSecondsLeft = PageLimits::kPageSeconds;
    double m_textSecondsLeft = PageLimits::kTextSeconds;
    CGSize m_contentSize{};
};
