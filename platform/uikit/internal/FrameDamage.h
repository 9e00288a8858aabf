#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class UIResponder;
class UIView;

// Which pixels of a picture that frames of one view tree are drawn into again and again may differ
// from the frame drawn last, as the phone's compositor redraws only the layers that changed. Each
// view's place on the picture, its drawn opacity and the stamp of its own painting are kept from
// frame to frame: a view that changed any of these (or draws by the clock) damages all its subtree
// covered, where it was and where it is now; a view that went damages where it was. Everything
// else keeps its pixels, so a frame draws only the damaged areas, each under a clip of whole pixels.
class FrameDamage {
public:
    // The areas of the picture (`width` x `height` device pixels, `root`'s bounds filling it) to draw
    // for this frame, a few rectangles of whole pixels; the whole picture at the first frame, after
    // forget() or when the picture or the tree changed. What this frame shows is kept for the next.
    std::vector<cairo_rectangle_int_t> collect(UIView& root, int width, int height);
    // The next frame is drawn whole.
    void forget();

    // Off: every frame is drawn whole (tests and benches compare both ways).
    static void setEnabled(bool enabled);

private:
    struct Seen {
        std::weak_ptr<UIResponder> alive;
        uint64_t ownStamp = 0;
        uint64_t maskStamp = 0;
        cairo_matrix_t matrix{};
        double alpha = 1;
        cairo_rectangle_int_t subtree{};
        uint64_t frame = 0;
    };
    struct Walk;

    cairo_rectangle_int_t visit(Walk& walk, UIView& view, bool damagedAbove);

    std::unordered_map<const UIView*, Seen> m_seen;
    const UIView* m_root = nullptr;
    int m_width = 0;
    int m_height = 0;
    uint64_t m_frame = 0;
    bool m_known = false;
};
