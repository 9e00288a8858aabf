#pragma once

#include "CGContext.h"
#include "UIGeometry.h"
#include "UIView.h"

#include <cstddef>
#include <functional>
#include <memory>

class UIImage;

// Draws pictures into graphics contexts: placed in a box by a content mode, resizable pictures
// with their caps kept, template pictures in a tint colour.
namespace ImageDrawing {

// Where a picture of `imageSize` goes in `box` for `mode`.
CGRect rectForContentMode(CGSize imageSize, CGRect box, UIViewContentMode mode);

// Pictures drawn at another size than their pixels come from a copy scaled once per picture and size:
// since the process started, how often a draw found such a copy made (hits), made it itself (misses)
// or how many were made ahead (prepared); now, the bytes the copies hold (bounded for the whole
// process) and the pictures that have copies.
struct ScaledPictureStats {
    size_t hits = 0;
    size_t misses = 0;
    size_t prepared = 0;
    size_t bytes = 0;
    size_t sources = 0;
};
ScaledPictureStats scaledPictureStats();
// The most bytes the scaled copies hold together (the least recently drawn go first).
inline constexpr size_t kScaledCopiesBudgetBytes = size_t{32} << 20;

// Makes on a worker at the main thread's priority the scaled copy that drawing `image` into `box` by
// `mode` at `scale` device pixels a point will look for, decoding the picture first when needed, so
// that the frame that first shows the picture finds it made. A draw that comes first makes the copy
// as it would have (or paints without it, as draw() says). Then runs `whenMade` on the main queue.
// False (and nothing runs) when that draw needs no copy: drawn at its own size, very large, or
// resizable.
bool prepareInBackground(const std::shared_ptr<const UIImage>& image, CGRect box, UIViewContentMode mode, double scale,
                         std::function<void()> whenMade = nullptr);

// Draws `image` into `box` by `mode` (resizable pictures always fill the box by their caps).
// Without `whenFinal`, a draw decodes the picture when it is not yet, and a draw that needs a scaled
// copy makes it, or waits for the one a worker is making. With it, a frame does none of these: a
// picture not yet decoded is not painted and a worker decodes it; one without its copy is painted
// by a quicker filter and a worker makes the copy unless one is at it. Draw returns false then, and
// a copy of `whenFinal` runs once the pixels or the copy are there, for the next frame, on the thread
// that made them. `whenFinal` is copied only then, so a caller that draws every frame can keep one.
bool draw(CGContextRef context, const UIImage& image, CGRect box, UIViewContentMode mode, double alpha = 1.0,
          const UIColor* tint = nullptr, const std::function<void()>& whenFinal = {});

// While one lives on this thread, a frame draws `view`: a draw without `whenFinal` is drawn as one
// with it, asking for `view` to be drawn again once what it waits for is made. A picture not yet
// decoded is then not decoded in the frame either: nothing of it is painted, a worker decodes it,
// and the view is drawn again. Views that no shared pointer owns are drawn whole, as before.
class DrawingView {
public:
    explicit DrawingView(UIView& view);
    ~DrawingView();
    DrawingView(const DrawingView&) = delete;
    DrawingView& operator=(const DrawingView&) = delete;

private:
    UIView* m_outer;
};

// While one lives on this thread, draws wait for the copies they need, `whenFinal` or not: a
// picture of the screen (a snapshot, a test's picture) shows it as it settles, not a passing frame.
class SettledPictures {
public:
    SettledPictures();
    ~SettledPictures();
    SettledPictures(const SettledPictures&) = delete;
    SettledPictures& operator=(const SettledPictures&) = delete;
};

} // namespace ImageDrawing
