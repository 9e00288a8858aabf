#pragma once

#include "UIGeometry.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>

class UIView;

// Pictures of grouped subtrees kept between frames, as the phone keeps a layer's backing store: a
// view drawn through its mask, and a view that an animation moves whole (a screen sliding in or out).
// While nothing inside the view changed (its paint stamp), no animation runs inside it, nothing in it
// draws by the clock and it moves by whole device pixels, the group is composited from the kept
// picture instead of being drawn again. The picture holds the whole subtree, so the clip it is
// composited under must lie on whole pixels. Every kept picture shares one limit in bytes for the
// process, the least recently drawn going first; pictures of views that are gone, and those of
// moving views that came to rest, go at the next frame.
class GroupBackingStore {
public:
    // What a picture is kept of. A masked view's picture stays while the view does and animates
    // nothing itself; a moving view's stays while an animation moves it, and may take half the limit.
    enum class Kind { Masked, Moving };

    // Sets `cr`'s source to the group of `view`, whose subtree paints only inside `extent` (its
    // bounds coordinates, the user space of `cr`): the kept picture, or a new one that `draw` paints
    // into a context set up as `cr` is, clipped to the extent. False (and nothing drawn or set) when
    // the group cannot be kept; the caller draws it as usual then.
    static bool setSource(cairo_t* cr, UIView& view, CGRect extent, const std::function<void(cairo_t*)>& draw,
                          Kind kind = Kind::Masked);

    // Draws and keeps the group of `view` ahead of the frame that shows it, as setSource would in
    // the user space of `cr`, when no picture of it is kept that such a frame would use; nothing is
    // set on `cr`, and no kept picture is pushed out for it. Whether a picture was drawn.
    static bool prepare(cairo_t* cr, UIView& view, CGRect extent, const std::function<void(cairo_t*)>& draw,
                        Kind kind = Kind::Masked);

    // A view that a transition may move whole later (a screen presented over others, which its
    // dismissal slides away): while it rests, a moving picture prepared of it is kept, for the
    // first frame of that move. Main thread.
    static void setReadyToMove(UIView& view, bool ready);
    static bool readyToMove(const UIView& view);
    // Tells that `view` was only moved whole since its paint stamp was `stampBefore` (its own
    // transform set for a transition): its moving picture drawn then shows it still.
    static void movedWhole(const UIView& view, uint64_t stampBefore);

    // Whether an animation draws `view` moved from its place by a translation alone (the renderer
    // draws it moved by whole device pixels then).
    static bool movedByAnimation(const UIView& view);

    // Lets the pictures of views that are gone go (each frame, before drawing).
    static void forgetGone();

    // Whether the clip in force lies on whole device pixels (a picture drawn without it, then
    // composited under it, is the same as one drawn under it).
    static bool clipOnWholePixels(cairo_t* cr);

    // Off: every group is drawn each frame and the kept pictures wait unused (tests and benches
    // compare both ways).
    static void setEnabled(bool enabled);
    // 0 keeps nothing.
    static void setByteLimit(size_t bytes);
    static size_t byteLimit();
    static size_t bytesHeld();
    // How many groups were composited from a kept picture since the last clear (tests, benches).
    static size_t reuseCount();
    // How many pictures were drawn ahead by prepare since the last clear.
    static size_t preparedCount();
    // Lets every kept picture go.
    static void clear();
};
