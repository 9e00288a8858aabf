#pragma once

#include "UIGeometry.h"
#include "internal/HTMLDocument.h"
#include "internal/web/ClickChain.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class RendererHost;
namespace RendererMessage {
class Reader;
enum class Kind : uint8_t;
}

// A server's HTML page as a web view shows it: read, laid out with CSS and drawn by a page
// renderer, a program of its own (RendererHost), under the system's limits and the web view's
// wall-clock budgets (PageLimits.h). Nothing here waits for the renderer: what is asked is answered
// later, on the main thread, and the page draws the last pixels it holds. Everything it answers
// comes from the renderer and is read as outside bytes. A renderer past a budget, gone or answering
// garbage is killed; the page is then shown as its text by a new renderer (what was asked is asked
// of it again), and when that fails too the page has failed: it answers as an empty page and runs
// onFailure once. Main thread only.
class WebPage : public std::enable_shared_from_this<WebPage> {
public:
    // `baseURL`: the page's address, against which pictures, style sheets and links resolve. The
    // page is read by its renderer from now on: see whenSettled.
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
    // The budget of each later step, in seconds (a PDF page's too).
    static double frameBudget();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Asks for the page laid out `width` points wide (again only when the width changed); the
    // content size follows when the renderer answers (onChange).
    void layout(double width, double viewportHeight = 0);
    CGSize contentSize() const { return m_contentSize; }
    // Paints the last pixels held of `clip` (nothing when none), and asks for a new frame of the
    // area when those do not cover it at its scale or the page changed since (onChange when it
    // arrives).
    void draw(cairo_t* cr, CGRect clip);
    // Whether a frame was asked for and has not come yet.
    bool drawing() const { return m_frameAsked; }
    // Runs `done` once everything asked of the page so far is answered (or the page failed).
    void whenSettled(std::function<void()> done);

    // The absolute address of the link at `point` (page coordinates), if any.
    void linkAt(CGPoint point, std::function<void(std::optional<std::string>)> done);
    // What a tap at `point` reaches: the element hit and those around it up to the root (empty
    // when nothing is there or the page failed).
    void clickableAt(CGPoint point, std::function<void(std::vector<ClickChain::Element>)> done);
    // The boxes of the elements matching a CSS selector ("h1", "li", "table td"), in page coordinates.
    void boxes(const std::string& selector, std::function<void(std::vector<CGRect>)> done);
    // The pixels of the pictures the page holds (see PageLimits.h).
    void picturePixels(std::function<void(size_t)> done);
    // The title from the page's <title> (once its content is read).
    std::string title() const { return m_document.title(); }
    // What the page's scripts see of it, read from the same parse as its layout.
    const HTMLDocument& document() const { return m_document; }
    // Whether the page could not be shown, not even as its text.
    bool failed() const { return m_failed; }
    // Whether it is shown as its text, its own renderer having failed.
    bool showsText() const { return m_showsText; }
    // The renderer's process, while there is one.
    int rendererPid() const;

    // Runs when the page's size or pixels changed (laid out, a remote picture arrived, a frame came).
    std::function<void()> onChange;
    // Runs once, on a later turn of the main loop, when the page failed.
    std::function<void()> onFailure;

private:
    using Reply = std::function<void(std::optional<std::string>)>;
    explicit WebPage(std::string baseURL);
    // Starts a renderer on `html` (the page's text, with `asText`); false when none starts.
    bool start(bool asText, const std::string& html);
    // Asks the renderer; `reply` gets the answer of `kind`, or nullopt once the page failed. A
    // renderer that fails on the way is replaced as the text fallback says, and asked again.
    void request(std::string frame, RendererMessage::Kind kind, Reply reply);
    void rendererFailed();
    bool onMessage(RendererMessage::Reader& in);
    bool serveFetch(RendererMessage::Reader& in);
    bool readContent(RendererMessage::Reader& in);
    bool readSize(const std::string& body);
    void sizeArrived(const std::optional<std::string>& body);
    void pictureFetched(const std::string& url, const std::optional<std::string>& bytes);
    void framed(const std::string& body, CGRect area, double wanted, uint32_t half, bool margins, uint64_t version);
    void changed();
    void fail();

    std::string m_baseURL;
    std::shared_ptr<RendererHost> m_host;
    HTMLDocument m_document;
    bool m_hasContent = false;
    bool m_showsText = false;
    bool m_failed = false;
    bool m_drawn = false; // the first drawing is done: later steps have the frame budget
    double m_width = 0;
    double m_viewportHeight = 0;
    bool m_laidOut = false; // a layout was asked for
    CGSize m_contentSize{};
    uint64_t m_version = 0; // counts changes of the page's layout: pixels of an older one are redrawn
    // The last frame: its pixels where they lie in the drawing area, the half of it they lie in,
    // the page area they show (with margins beyond the clip it was drawn for, or not), their scale
    // and layout version.
    cairo_surface_t* m_frame = nullptr;
    uint32_t m_frameHalf = 0;
    CGRect m_frameArea{};
    bool m_frameMargins = false;
    double m_frameScale = 0;
    double m_frameWanted = 0; // the scale asked for
    uint64_t m_frameVersion = 0;
    bool m_frameAsked = false;
};
