#pragma once

#include "UIGeometry.h"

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

    // Runs when a remote picture of the page arrived and the page's size may have changed.
    std::function<void()> onChange;

private:
    WebPageLayout() = default;

    std::unique_ptr<WebPageContainer> m_container;
    std::shared_ptr<litehtml::document> m_document;
    double m_layoutWidth = -1;
    bool m_needsLayout = true;
    CGSize m_contentSize{};
};
