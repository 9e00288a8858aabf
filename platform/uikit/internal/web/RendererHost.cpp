#include "RendererHost.h"

#include "Dispatch.h"
#include "NSLog.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

using RendererMessage::Kind;

namespace {
// The last id a request was sent under. Ids are not reused while the application runs, so that an
// answer from a renderer's earlier page is not taken for the next page's.
uint32_t g_lastId = 0;
} // namespace

std::shared_ptr<RendererHost> RendererHost::start(RendererProcess::Role role)
{
    auto host = std::make_shared<RendererHost>();
    RendererProcess::take(role, [weak = std::weak_ptr<RendererHost>(host)](std::unique_ptr<RendererProcess> process) {
        if (auto self = weak.lock(); self && self->m_waiting)
            self->arrived(std::move(process));
        else
            RendererProcess::giveBack(std::move(process));
    });
    return host;
}

// What was asked while the renderer started is sent now; a time limit set meanwhile counts from now.
void RendererHost::arrived(std::unique_ptr<RendererProcess> process)
{
    m_waiting = false;
    if (!process) {
        NSLog("no renderer starts");
        failNow();
        return;
    }
    auto self = shared_from_this();
    process->servesAPage();
    m_process = std::move(process);
    watch();
    for (std::string& frame : m_unsent)
        RendererWatcher::shared().write(m_watch, std::move(frame));
    m_unsent.clear();
    if (m_limited)
        setTimeLimit(m_limit);
    sendNext();
}

RendererHost::~RendererHost()
{
    if (m_watch)
        RendererWatcher::shared().unwatch(m_watch);
}

void RendererHost::watch()
{
    m_watch = RendererWatcher::shared().watch(m_process->socket(), weak_from_this());
}

void RendererHost::request(std::string frame, Kind kind, int64_t budget, Reply reply)
{
    if (failed()) {
        // Answered as a failure, on a later turn, as if the renderer had just failed.
        dispatch_async(dispatch_get_main_queue(), [reply = std::move(reply)] { reply(std::nullopt); });
        return;
    }
    m_queue.push_back({std::move(frame), kind, budget, std::move(reply)});
    if (m_queue.size() == 1)
        sendNext();
}

void RendererHost::send(std::string frame)
{
    if (m_process)
        RendererWatcher::shared().write(m_watch, std::move(frame));
    else if (m_waiting)
        m_unsent.push_back(std::move(frame));
}

// Gives `frame` a new id, open from now on.
uint32_t RendererHost::open(std::string& frame)
{
    if (++g_lastId == 0)
        g_lastId = 1;
    RendererMessage::setId(frame, g_lastId);
    m_open.insert(g_lastId);
    return g_lastId;
}

uint32_t RendererHost::sendOpen(std::string frame)
{
    if (failed())
        return 0;
    const uint32_t id = open(frame);
    send(std::move(frame));
    return id;
}

// Sends the front request; one that only waits for those before it is answered at once.
void RendererHost::sendNext()
{
    auto self = shared_from_this();
    while (!m_queue.empty() && !m_sent && m_process) {
        Pending& front = m_queue.front();
        if (front.frame.empty() && front.kind == Kind(0)) {
            Reply reply = std::move(front.reply);
            m_queue.pop_front();
            reply(std::string());
            continue;
        }
        m_sent = true;
        const int64_t deadline = std::max(RendererMessage::nowMilliseconds() + front.budget, m_floor);
        RendererWatcher::shared().setDeadline(m_watch, deadline, ++m_serial);
        if (!front.frame.empty()) {
            front.id = open(front.frame);
            RendererWatcher::shared().write(m_watch, std::move(front.frame));
        }
    }
}

void RendererHost::received(std::string body)
{
    if (!m_process)
        return;
    auto self = shared_from_this();
    RendererMessage::Reader in(body);
    if (!in.kind()) {
        fail("the renderer sent an empty message");
        return;
    }
    if (in.id() != 0 && !m_open.count(in.id()))
        return;
    if (m_sent && !m_queue.empty() && *in.kind() == m_queue.front().kind && in.id() == m_queue.front().id) {
        Reply reply = std::move(m_queue.front().reply);
        m_open.erase(m_queue.front().id);
        m_queue.pop_front();
        m_sent = false;
        RendererWatcher::shared().setDeadline(m_watch, -1, ++m_serial);
        reply(std::move(body));
        sendNext();
        return;
    }
    if (!onMessage || !onMessage(in, body))
        fail("the renderer sent what was not asked");
}

void RendererHost::ended()
{
    fail("the renderer is gone");
}

void RendererHost::setTimeLimit(int64_t budget)
{
    m_limited = budget >= 0;
    m_limit = budget;
    if (!m_process)
        return;
    RendererWatcher::shared().setDeadline(m_watch, m_limited ? RendererMessage::nowMilliseconds() + budget : -1,
                                          ++m_serial);
}

void RendererHost::expired(uint64_t serial)
{
    if (serial == m_serial && (m_sent || m_limited))
        fail("the renderer answered nothing in time");
}

void RendererHost::fail(const std::string& why)
{
    if (failed())
        return;
    if (m_process) {
        NSLog("renderer " + std::to_string(m_process->pid()) + ": " + why + "; it is stopped");
        RendererWatcher::shared().unwatch(m_watch);
        m_watch = 0;
        m_process.reset(); // kills it
    }
    failNow();
}

// The renderer is gone, or never came: what waits is answered as failed.
void RendererHost::failNow()
{
    auto self = shared_from_this();
    m_waiting = false;
    m_unsent.clear();
    auto waiting = std::move(m_queue);
    m_queue.clear();
    m_open.clear();
    m_sent = false;
    if (onFailure)
        onFailure();
    for (auto& pending : waiting)
        pending.reply(std::nullopt);
}

void RendererHost::giveBack()
{
    if (!m_queue.empty())
        return;
    if (m_waiting && m_unsent.empty())
        m_waiting = false; // the renderer goes back as it comes
    if (!m_process)
        return;
    RendererWatcher::shared().unwatch(m_watch);
    m_watch = 0;
    RendererProcess::giveBack(std::move(m_process));
}

cairo_surface_t* RendererHost::drawingSurface(size_t offset, uint32_t width, uint32_t height) const
{
    static cairo_user_data_key_t areaKey;
    auto area = m_process ? m_process->drawingArea() : nullptr;
    const size_t row = size_t(width) * 4;
    if (!area || width == 0 || height == 0 || offset > RendererMessage::kDrawingBytes ||
        row > RendererMessage::kDrawingBytes - offset || height > (RendererMessage::kDrawingBytes - offset) / row)
        return nullptr;
    // The renderer's rows are packed: the stride cairo asks for is that of a packed row.
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, int(width)) != int(row))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(area.get()) + offset, CAIRO_FORMAT_ARGB32, int(width), int(height), int(row));
    auto* holder = new std::shared_ptr<const unsigned char>(std::move(area));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &areaKey, holder, [](void* data) {
            delete static_cast<std::shared_ptr<const unsigned char>*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        delete holder;
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}
