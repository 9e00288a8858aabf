#pragma once

#include "UIGeometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
class HTMLDocument;
class UIImage;
struct TravonixWebLayoutFunctions;

// An HTML page laid out with CSS: parsed once, laid out at a width, drawn into Cairo, asked for
// the link under a point and for the boxes of its elements. Main thread only. The layout itself
// is done by the web layout module (WebLayoutModule.h), opened with the first page; without it a
// page is empty and the reason is logged once.
class WebPage {
public:
    // `baseURL`: the page's address, against which pictures, style sheets and links resolve.
    static std::shared_ptr<WebPage> create(const std::string& html, const std::string& baseURL);
    // How every page loads its remote pictures (answering on the main queue, nullptr on failure);
    // by default straight over the shared session.
    using RemoteImageLoader =
        std::function<void(const std::string& url, std::function<void(std::shared_ptr<UIImage>)> completion)>;
    static void setRemoteImageLoader(RemoteImageLoader loader);
    static const RemoteImageLoader& remoteImageLoader();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Lays the page out `width` points wide (again only when the width changed or a picture came).
    void layout(double width, double viewportHeight = 0);
    CGSize contentSize() const { return m_contentSize; }
    void draw(cairo_t* cr, CGRect clip);

    // The absolute address of the link at `point` (page coordinates), if any.
    std::optional<std::string> linkAt(CGPoint point);
    // The boxes of the elements matching a CSS selector ("h1", "li", "table td"), in page coordinates.
    std::vector<CGRect> boxes(const std::string& selector) const;
    // The title from the page's <title>.
    std::string title() const;
    // The pixels of the pictures the page holds (see PageLimits.h).
    size_t picturePixels() const;
    // What the page's scripts see of it, read from the same parse as its layout (empty without
    // the module).
    HTMLDocument document() const;

    // Runs when a remote picture of the page arrived and the page's size may have changed.
    std::function<void()> onChange;

private:
    WebPage() = default;
    static void changed(void* context);

    const TravonixWebLayoutFunctions* m_layout = nullptr;
    void* m_page = nullptr;
    double m_width = 0;
    double m_viewportHeight = 0;
    CGSize m_contentSize{};
};
