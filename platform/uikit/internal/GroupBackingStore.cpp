#include "GroupBackingStore.h"

#include "DevicePixels.h"
#include "PicturePages.h"
#include "UIView.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

namespace {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Owns its picture, so the pictures still kept when the process ends are released with the list.
struct KeptGroup {
    const UIView* view = nullptr;
    GroupBackingStore::Kind kind = GroupBackingStore::Kind::Masked;
    std::weak_ptr<UIResponder> alive;
    uint64_t stamp = 0;
    UIColor tint;
    cairo_matrix_t matrix{};     // the user space it was drawn in
    cairo_rectangle_int_t box{}; // its device pixels then
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface;
    size_t bytes = 0;
};

std::list<KeptGroup> g_kept; // the most recently drawn first
size_t g_limit = size_t{16} << 20;
size_t g_bytes = 0;
size_t g_reused = 0;
size_t g_prepared = 0;
bool g_enabled = true;

void release(std::list<KeptGroup>::iterator it)
{
    g_bytes -= it->bytes;
    g_kept.erase(it);
}

// Views that a transition may move whole later: screens presented over others.
std::vector<std::weak_ptr<UIResponder>> g_readyToMove;

// A moving view's picture is of no use once it rests, unless a transition may move it again: drawn
// in place, the view is drawn as it is.
bool stale(const KeptGroup& kept)
{
    if (kept.kind != GroupBackingStore::Kind::Moving)
        return kept.alive.expired();
    const auto view = std::dynamic_pointer_cast<UIView>(kept.alive.lock());
    return !view || !(GroupBackingStore::movedByAnimation(*view) || GroupBackingStore::readyToMove(*view));
}

void trim()
{
    for (auto it = g_kept.begin(); it != g_kept.end();)
        it = stale(*it) ? (release(it++), it) : std::next(it);
    while (g_bytes > g_limit && !g_kept.empty())
        release(std::prev(g_kept.end()));
}

bool animatesInside(const UIView& view, GroupBackingStore::Kind kind)
{
    if (kind == GroupBackingStore::Kind::Masked)
        return view.hasDrawnAnimationsInside();
    // A moving view's own animation moves the picture; one inside it changes what the picture shows.
    const auto& subviews = view.subviews();
    return std::any_of(subviews.begin(), subviews.end(),
                       [](const std::shared_ptr<UIView>& subview) { return subview->hasDrawnAnimationsInside(); });
}

bool drawsOverTime(const UIView& view)
{
    if (view.drawsOverTime())
        return true;
    for (const auto& subview : view.subviews())
        if (drawsOverTime(*subview))
            return true;
    return false;
}

// Whether a picture drawn in `then` shows the same pixels in `now`, moved by whole device pixels.
bool movedByWholePixels(const cairo_matrix_t& then, const cairo_matrix_t& now)
{
    const double dx = now.x0 - then.x0, dy = now.y0 - then.y0;
    return then.xx == now.xx && then.yx == now.yx && then.xy == now.xy && then.yy == now.yy && dx == std::round(dx) &&
           dy == std::round(dy);
}

// Composites the picture at its device pixels, moved as the user space moved since it was drawn.
void setKeptSource(cairo_t* cr, const KeptGroup& kept, const cairo_matrix_t& now)
{
    const double left = kept.box.x + (now.x0 - kept.matrix.x0);
    const double top = kept.box.y + (now.y0 - kept.matrix.y0);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, kept.surface.get(), left, top);
    cairo_set_matrix(cr, &now);
}

} // namespace

bool GroupBackingStore::clipOnWholePixels(cairo_t* cr)
{
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    const bool whole = list->status == CAIRO_STATUS_SUCCESS;
    cairo_rectangle_list_destroy(list);
    return whole;
}

bool GroupBackingStore::movedByAnimation(const UIView& view)
{
    const CGAffineTransform drawn = view.presentationTransformToSuperview();
    const CGAffineTransform model = view.transformToSuperview();
    return (drawn.tx != model.tx || drawn.ty != model.ty) && drawn.a == model.a && drawn.b == model.b &&
           drawn.c == model.c && drawn.d == model.d;
}

namespace {

// Whether `view`'s group can be kept at all now: nothing animates or draws by the clock inside it.
bool keepable(const UIView& view, GroupBackingStore::Kind kind)
{
    return g_enabled && g_limit > 0 && !animatesInside(view, kind) && !drawsOverTime(view);
}

// The kept picture of `view`, or the end of the list.
std::list<KeptGroup>::iterator findKept(const UIView& view)
{
    auto found = g_kept.begin();
    while (found != g_kept.end() && found->view != &view)
        ++found;
    return found;
}

// Whether `kept` still shows `view` drawn in the user space `now`.
bool current(const KeptGroup& kept, const UIView& view, GroupBackingStore::Kind kind, const cairo_matrix_t& now)
{
    return !kept.alive.expired() && kept.kind == kind && kept.stamp == view.paintStamp() &&
           kept.tint == view.tintColor() && movedByWholePixels(kept.matrix, now);
}

// Draws a new picture of `view`'s group in the user space of `cr` and keeps it first in the list;
// false when it cannot be kept, or (with `withinLimit`) when it would push a kept one out.
bool keepNew(cairo_t* cr, UIView& view, CGRect extent, const std::function<void(cairo_t*)>& draw,
             GroupBackingStore::Kind kind, bool withinLimit)
{
    cairo_matrix_t now;
    cairo_get_matrix(cr, &now);
    std::weak_ptr<UIResponder> alive = view.weak_from_this();
    const cairo_rectangle_int_t box = DevicePixels::touched(cr, extent);
    const size_t bytes = static_cast<size_t>(std::max(0, box.width)) * static_cast<size_t>(std::max(0, box.height)) * 4;
    if (alive.expired() || bytes == 0 || bytes > g_limit / (kind == GroupBackingStore::Kind::Moving ? 2 : 4) ||
        (withinLimit && g_bytes + bytes > g_limit))
        return false;
    const uint64_t stamp = view.paintStamp();
    const UIColor tint = view.tintColor();
    cairo_surface_t* surface = PicturePages::create(box.width, box.height);
    if (!surface)
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
    cairo_surface_set_device_offset(surface, -box.x, -box.y);
    cairo_t* group = cairo_create(surface);
    cairo_set_matrix(group, &now);
    cairo_rectangle(group, extent.origin.x, extent.origin.y, extent.size.width, extent.size.height);
    cairo_clip(group);
    draw(group);
    cairo_destroy(group);
    cairo_surface_flush(surface);
    cairo_surface_set_device_offset(surface, 0, 0);
    g_kept.push_front({&view, kind, std::move(alive), stamp, tint, now, box,
                       std::unique_ptr<cairo_surface_t, SurfaceRelease>(surface), bytes});
    g_bytes += bytes;
    return true;
}

} // namespace

namespace {

// The kept picture of `view` that a frame drawn in the user space of `cr` can composite, or the end
// of the list; a picture of it that such a frame cannot use is let go.
std::list<KeptGroup>::iterator usableKept(cairo_t* cr, const UIView& view, GroupBackingStore::Kind kind)
{
    cairo_matrix_t now;
    cairo_get_matrix(cr, &now);
    auto found = findKept(view);
    if (found == g_kept.end() || current(*found, view, kind, now))
        return found;
    release(found);
    return g_kept.end();
}

} // namespace

bool GroupBackingStore::setSource(cairo_t* cr, UIView& view, CGRect extent, const std::function<void(cairo_t*)>& draw,
                                  Kind kind)
{
    if (!keepable(view, kind))
        return false;
    if (auto found = usableKept(cr, view, kind); found != g_kept.end()) {
        g_kept.splice(g_kept.begin(), g_kept, found);
        ++g_reused;
    } else if (!keepNew(cr, view, extent, draw, kind, false)) {
        return false;
    }
    cairo_matrix_t now;
    cairo_get_matrix(cr, &now);
    setKeptSource(cr, g_kept.front(), now);
    trim();
    return true;
}

bool GroupBackingStore::prepare(cairo_t* cr, UIView& view, CGRect extent, const std::function<void(cairo_t*)>& draw,
                                Kind kind)
{
    if (!keepable(view, kind) || usableKept(cr, view, kind) != g_kept.end() ||
        !keepNew(cr, view, extent, draw, kind, true))
        return false;
    ++g_prepared;
    return true;
}

void GroupBackingStore::setReadyToMove(UIView& view, bool ready)
{
    std::erase_if(g_readyToMove, [&](const std::weak_ptr<UIResponder>& kept) {
        const auto alive = kept.lock();
        return !alive || alive.get() == &view;
    });
    if (ready)
        g_readyToMove.push_back(view.weak_from_this());
}

bool GroupBackingStore::readyToMove(const UIView& view)
{
    return std::any_of(g_readyToMove.begin(), g_readyToMove.end(),
                       [&](const std::weak_ptr<UIResponder>& kept) { return kept.lock().get() == &view; });
}

void GroupBackingStore::movedWhole(const UIView& view, uint64_t stampBefore)
{
    if (auto found = findKept(view);
        found != g_kept.end() && found->kind == Kind::Moving && found->stamp == stampBefore)
        found->stamp = view.paintStamp();
}

void GroupBackingStore::forgetGone()
{
    trim();
}

void GroupBackingStore::setEnabled(bool enabled)
{
    g_enabled = enabled;
}

void GroupBackingStore::setByteLimit(size_t bytes)
{
    g_limit = bytes;
    trim();
}

size_t GroupBackingStore::byteLimit()
{
    return g_limit;
}

size_t GroupBackingStore::bytesHeld()
{
    return g_bytes;
}

size_t GroupBackingStore::reuseCount()
{
    return g_reused;
}

size_t GroupBackingStore::preparedCount()
{
    return g_prepared;
}

void GroupBackingStore::clear()
{
    while (!g_kept.empty())
        release(g_kept.begin());
    g_reused = 0;
    g_prepared = 0;
}
