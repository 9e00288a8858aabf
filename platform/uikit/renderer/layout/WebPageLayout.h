#pragma once

#include "PageContent.h"
#include "PageWriter.h"
#include "UIGeometry.h"
#include "internal/web/ClickChain.h"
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

// The renderer's page (the web view sees it through WebPage): an HTML page read within the page
// limits, laid out with CSS by litehtml and drawn into Cairo. It takes as long as it takes: the
// web view stops the renderer past its time.
class WebPageLayout {
public:
    // What the page may reach outside the renderer (see WebPageContainer).
    struct Surroundings {
        std::function<std::optional<std::string>(const std::string& url)> readResource;
        std::function<void(const std::string& url)> requestPicture;
    };
    // Parses the default style sheet and opens the fonts, before the first page.
    static void prepare();
    // The page's tree within the limits, written out, and what its scripts see of it.
    static PageWriter::Written read(const std::string& html);
    // `asText`: the page is shown as its text (written.text) only.
    static std::shared_ptr<WebPageLayout> create(PageWriter::Written written, const std::string& baseURL,
                                                 Surroundings surroundings, bool asText = false);
    ~WebPageLayout();
    WebPageLayout(const WebPageLayout&) = delete;
    WebPageLayout& operator=(const WebPageLayout&) = delete;

    void layout(double width, double viewportHeight = 0);
    CGSize contentSize() const { return m_contentSize; }
    void draw(cairo_t* cr, CGRect clip);
    std::optional<std::string> linkAt(CGPoint point);
    // The element at `point` and those around it up to the root (empty when nothing is there).
    std::vector<ClickChain::Element> clickableAt(CGPoint point);
    std::vector<CGRect> boxes(const std::string& selector) const;
    std::string title() const;
    // The pixels of the pictures the page holds.
    size_t picturePixels() const;
    // What the page's scripts see of it, read from the parse its layout is written from.
    const PageContent& content() const { return m_content; }

    // A remote picture the page asked for (its bytes, empty when it could not be fetched).
    void pictureFetched(const std::string& url, const std::string& bytes);
    // Runs when a remote picture of the page arrived and the page's size may have changed.
    std::function<void()> onChange;

private:
    WebPageLayout() = default;
    std::unique_ptr<WebPageContainer> m_container;
    std::shared_ptr<litehtml::document> m_document;
    PageContent m_content;
    double m_layoutWidth = -1;
    bool m_needsLayout = true;
    CGSize m_contentSize{};
};
