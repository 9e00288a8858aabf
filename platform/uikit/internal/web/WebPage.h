#pragma once

#include "UIGeometry.h"
#include "internal/HTMLDocument.h"
#include "internal/web/ClickChain.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
class RendererProcess;
namespace RendererMessage {
class Reader;
}

// A server's HTML page as a web view shows it: read, laid out with CSS and drawn by a page
// renderer, a program of its own (RendererProcess), under the system's limits and the web view's
// wall-clock budgets (PageLimits.h). Everything it answers comes from the renderer and is read as
// outside bytes. A renderer past a budget, gone or answering garbage is killed; the page is then
// shown as its text by a new renderer, and when that fails too the page has failed: it answers as
// an empty page and runs onFailure once. Main thread only.
class WebPage : public std::enable_shared_from_this<WebPage> {
public:
    // `baseURL`: the page's address, against which pictures, style sheets and links resolve.
    static std::shared_ptr<WebPage> create(const std::string& html, const std::string& baseURL);
    // How every page loads its remote pictures' bytes (answering on the main queue, nullopt on
    // failure); by default straight over the shared session. The bytes go to the renderer as they
    // came: the picture is decoded there.
    using RemoteLoader =
        std::function<void(const std::string& url, std::function<void(std::optional<std::string> bytes)> completion)>;
    static void setRemoteImageLoader(RemoteLoader loader);
    static const RemoteLoader& remoteImageLoader();
    // The wall-clock budgets of every page from now on, in seconds (PageLimits.h by default).
    static void setTimeBudgets(double firstDraw, double frame);
    // The first drawing's budget in use, in seconds (a PDF's too).
    static double firstDrawBudget();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Lays the page out `width` points wide (again only when the width changed or a picture came).
    void layout(double width, double viewportHeight = 0);
    CGSize contentSize() const { return m_contentSize; }
    void draw(cairo_t* cr, CGRect clip);

    // The absolute address of the link at `point` (page coordinates), if any.
    std::optional<std::string> linkAt(CGPoint point);
    // What a tap at `point` reaches: the element hit and those around it up to the root.
    std::vector<ClickChain::Element> clickableAt(CGPoint point);
    // The boxes of the elements matching a CSS selector ("h1", "li", "table td"), in page coordinates.
    std::vector<CGRect> boxes(const std::string& selector);
    // The title from the page's <title>.
    std::string title() const { return m_document.title(); }
    // The pixels of the pictures the page holds (see PageLimits.h).
    size_t picturePixels();
    // What the page's scripts see of it, read from the same parse as its layout.
    const HTMLDocument& document() const { return m_document; }
    // Whether the page could not be shown, not even as its text.
    bool failed() const { return m_failed; }
    // Whether it is shown as its text, its own renderer having failed.
    bool showsText() const { return m_showsText; }
    // The renderer's process, while there is one.
    int rendererPid() const;

    // Runs when a remote picture of the page arrived and the page's size may have changed.
    std::function<void()> onChange;
    // Runs once, on a later turn of the main loop, when the page failed.
    std::function<void()> onFailure;

private:
    WebPage(std::string html, std::string baseURL);
    // Starts a renderer on the page (its text only, with `asText`); false when that fails.
    bool start(bool asText);
    // Sends `frame` and answers the reply of `kind`, serving what the renderer asks meanwhile;
    // nullopt when the renderer failed (then it is replaced, as the text fallback says, and the
    // request made again once).
    std::optional<std::string> request(const std::string& frame, uint8_t kind);
    std::optional<std::string> exchange(const std::string& frame, uint8_t kind, int64_t deadline);
    bool serveFetch(RendererMessage::Reader& in);
    bool readContent(RendererMessage::Reader& in);
    bool readSize(const std::string& body);
    void pictureFetched(const std::string& url, const std::optional<std::string>& bytes);
    void fail();
    int64_t deadline();

    std::string m_html;
    std::string m_baseURL;
    std::unique_ptr<RendererProcess> m_renderer;
    HTMLDocument m_document;
    bool m_hasContent = false;
    bool m_showsText = false;
    bool m_failed = false;
    bool m_drawn = false; // the first drawing is done: later steps have the frame budget
    int64_t m_firstDrawDeadline = 0;
    double m_width = 0;
    double m_viewportHeight = 0;
    bool m_laidOut = false;
    CGSize m_contentSize{};
};
