#pragma once

#include "internal/web/RendererMessage.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class PDFRenderer;
class ScriptRunner;
class WebPageLayout;

// What the renderer program does with the messages of a web view (RendererMessage): it reads a
// page within the page limits, lays it out, draws what the view shows and answers taps and
// queries. It reads no file: local resources are asked of the web view and waited for, remote
// pictures asked for and laid in when they come. One page at a time; a new Load replaces it. The
// page-script messages go to a ScriptRunner, made with the first of them.
class PageRenderer {
public:
    // `send` writes a frame to the web view; `receive` waits for the next message's body from it
    // (nullopt when the web view is gone); `drawing` is where drawings are left for it.
    using Send = std::function<void(const std::string& frame)>;
    using Receive = std::function<std::optional<std::string>()>;
    PageRenderer(Send send, Receive receive, std::span<unsigned char> drawing);
    ~PageRenderer();

    // Handles one message; false for one the renderer cannot read, after which it ends.
    bool handle(std::string_view body);
    // When the page scripts' next timer is due (milliseconds of CLOCK_MONOTONIC), while one waits;
    // runDueTimers runs those due.
    std::optional<int64_t> nextTimer() const;
    void runDueTimers();

    // The renderer program's loop on the socket `fd`, drawing into `drawing`: the exit status.
    // `beforePage` runs as each page, PDF document, PDF page and script to evaluate comes.
    static int serve(int fd, std::span<unsigned char> drawing, void (*beforePage)());
    // Loads the page, lays it out at the phone's width, draws its first screen and asks for a link
    // and boxes, answering every fetch as not found: the program's work on one page, in-process.
    static void renderOnce(std::string_view html, const std::string& baseURL);

private:
    bool load(RendererMessage::Reader& in);
    bool layout(RendererMessage::Reader& in);
    bool draw(RendererMessage::Reader& in);
    bool linkAt(RendererMessage::Reader& in);
    bool clickableAt(RendererMessage::Reader& in);
    bool boxes(RendererMessage::Reader& in);
    bool fetched(RendererMessage::Reader& in);
    void sendSize();
    std::optional<std::string> readResource(const std::string& url);

    Send m_unstamped; // as given: the script renderer echoes its messages' ids itself
    Send m_send;      // with the id of the message being handled
    uint32_t m_id = 0;
    Receive m_receive;
    std::span<unsigned char> m_drawing;
    std::shared_ptr<WebPageLayout> m_page;
    double m_width = 0;
    double m_viewportHeight = 0;
    bool m_broken = false;              // the web view answered a fetch with something else
    std::unique_ptr<PDFRenderer> m_pdf; // the PDF messages
    std::unique_ptr<ScriptRunner> m_scripts;
};
