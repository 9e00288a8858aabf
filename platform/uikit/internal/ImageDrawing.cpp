#include "ImageDrawing.h"

#include "CairoBridge.h"
#include "Dispatch.h"
#include "ScaledCopies.h"
#include "UIImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace ImageDrawing {

CGRect rectForContentMode(CGSize s, CGRect box, UIViewContentMode mode)
{
    const double bx = box.origin.x, by = box.origin.y, bw = box.size.width, bh = box.size.height;
    switch (mode) {
    case UIViewContentMode::ScaleToFill:
    case UIViewContentMode::Redraw:
        return box;
    case UIViewContentMode::ScaleAspectFit:
    case UIViewContentMode::ScaleAspectFill: {
        if (s.width <= 0 || s.height <= 0)
            return box;
        const double fx = bw / s.width, fy = bh / s.height;
        const double f = mode == UIViewContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
        const double w = s.width * f, h = s.height * f;
        return CGRectMake(bx + (bw - w) / 2, by + (bh - h) / 2, w, h);
    }
    case UIViewContentMode::Center:
        return CGRectMake(bx + (bw - s.width) / 2, by + (bh - s.height) / 2, s.width, s.height);
    case UIViewContentMode::Top:
        return CGRectMake(bx + (bw - s.width) / 2, by, s.width, s.height);
    case UIViewContentMode::Bottom:
        return CGRectMake(bx + (bw - s.width) / 2, by + bh - s.height, s.width, s.height);
    case UIViewContentMode::Left:
        return CGRectMake(bx, by + (bh - s.height) / 2, s.width, s.height);
    case UIViewContentMode::Right:
        return CGRectMake(bx + bw - s.width, by + (bh - s.height) / 2, s.width, s.height);
    case UIViewContentMode::TopLeft:
        return CGRectMake(bx, by, s.width, s.height);
    case UIViewContentMode::TopRight:
        return CGRectMake(bx + bw - s.width, by, s.width, s.height);
    case UIViewContentMode::BottomLeft:
        return CGRectMake(bx, by + bh - s.height, s.width, s.height);
    case UIViewContentMode::BottomRight:
        return CGRectMake(bx + bw - s.width, by + bh - s.height, s.width, s.height);
    }
    return box;
}

namespace {

static_assert(ScaledCopies::kBudgetBytes == kScaledCopiesBudgetBytes);

// Larger drawings (a picture stretched over many screens) are filtered as they are.
constexpr long kLargestScaledCopy = 4096L * 4096L;

// The device pixels of a scaled copy for a part drawn `dst` points large at `scaleX` x `scaleY`
// device pixels a point; nothing when the part is drawn at its own size or is very large.
std::optional<std::pair<int, int>> scaledCopySize(CGRect src, CGSize dst, double scaleX, double scaleY)
{
    const int width = static_cast<int>(std::lround(std::abs(dst.width * scaleX)));
    const int height = static_cast<int>(std::lround(std::abs(dst.height * scaleY)));
    if (width <= 0 || height <= 0 || static_cast<long>(width) * height > kLargestScaledCopy)
        return std::nullopt;
    if (width == src.size.width && height == src.size.height)
        return std::nullopt;
    return std::pair{width, height};
}

enum class ScaledPaint { Painted, NotScaled, BeingMade };

// The device pixels of the copy that a part drawn into `dst` by `cr` would be painted from; nothing
// when it is drawn at its own size, rotated or very large.
std::optional<std::pair<int, int>> copySizeFor(cairo_t* cr, CGRect src, CGRect dst)
{
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (ctm.xy != 0 || ctm.yx != 0)
        return std::nullopt;
    return scaledCopySize(src, dst.size, ctm.xx, ctm.yy);
}

// Paints `scaled`, a copy of `width` x `height` pixels, into `dst`, and lets the reference go.
void paintCopy(cairo_t* cr, cairo_surface_t* scaled, int width, int height, CGRect dst, double alpha)
{
    cairo_save(cr);
    cairo_rectangle(cr, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height);
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(scaled);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, width / dst.size.width, height / dst.size.height);
    cairo_matrix_translate(&m, -dst.origin.x, -dst.origin.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(scaled);
}

// Paints a part drawn at another size than its pixels from a copy scaled once to the device
// pixels it covers, kept for `owner` (nullptr: for the surface). NotScaled when the part is drawn at
// its own size, rotated or very large. With `whenMade`, BeingMade (nothing painted) when the copy is
// not there yet: a worker makes it, and `whenMade` runs once it is there.
ScaledPaint paintScaledCopy(cairo_t* cr, cairo_surface_t* surface, CGRect src, CGRect dst, double alpha,
                            const std::function<void()>& whenMade, const void* owner)
{
    const auto size = copySizeFor(cr, src, dst);
    if (!size)
        return ScaledPaint::NotScaled;
    const auto [width, height] = *size;
    cairo_surface_t* scaled = ScaledCopies::shared().copy(surface, src, width, height, whenMade, owner);
    if (!scaled)
        return ScaledPaint::BeingMade;
    paintCopy(cr, scaled, width, height, dst, alpha);
    return ScaledPaint::Painted;
}

// Paints the source rectangle `src` (pixels) of the picture into `dst` (points), scaled. With
// `whenMade`, a part whose scaled copy is not there yet is painted from the picture itself, by the
// quick filter, for this frame only; false then, and `whenMade` runs once the copy is there.
bool paintPart(cairo_t* cr, cairo_surface_t* surface, CGRect src, CGRect dst, double alpha, bool tile, double scale,
               const std::function<void()>& whenMade = nullptr, const void* owner = nullptr)
{
    if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0)
        return true;
    const ScaledPaint scaled =
        tile ? ScaledPaint::NotScaled : paintScaledCopy(cr, surface, src, dst, alpha, whenMade, owner);
    if (scaled == ScaledPaint::Painted)
        return true;
    cairo_save(cr);
    cairo_rectangle(cr, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height);
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t m;
    const double sx = tile ? scale : src.size.width / dst.size.width;
    const double sy = tile ? scale : src.size.height / dst.size.height;
    // Pattern space = pixels; user space = points.
    cairo_matrix_init_scale(&m, sx, sy);
    cairo_matrix_translate(&m, -dst.origin.x + src.origin.x / sx, -dst.origin.y + src.origin.y / sy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, scaled == ScaledPaint::BeingMade ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    if (tile) {
        // Repeat only the middle part: paint from a sub-surface of it.
        cairo_surface_t* sub =
            cairo_surface_create_for_rectangle(surface, src.origin.x, src.origin.y, src.size.width, src.size.height);
        cairo_pattern_destroy(pattern);
        pattern = cairo_pattern_create_for_surface(sub);
        cairo_matrix_init_scale(&m, scale, scale);
        cairo_matrix_translate(&m, -dst.origin.x, -dst.origin.y);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_surface_destroy(sub);
    }
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    return scaled != ScaledPaint::BeingMade;
}

void drawResizable(cairo_t* cr, const UIImage& image, CGRect box, double alpha)
{
    const double scale = image.scale();
    const UIEdgeInsets caps = image.capInsets();
    const double pw = image.pixelWidth(), ph = image.pixelHeight();
    // Caps in points, shrunk when the box is smaller than both caps together.
    double l = caps.left, r = caps.right, t = caps.top, b = caps.bottom;
    if (l + r > box.size.width && l + r > 0) {
        const double f = box.size.width / (l + r);
        l *= f;
        r *= f;
    }
    if (t + b > box.size.height && t + b > 0) {
        const double f = box.size.height / (t + b);
        t *= f;
        b *= f;
    }
    const double srcX[4] = {0, caps.left * scale, pw - caps.right * scale, pw};
    const double srcY[4] = {0, caps.top * scale, ph - caps.bottom * scale, ph};
    const double dstX[4] = {box.origin.x, box.origin.x + l, box.origin.x + box.size.width - r,
                            box.origin.x + box.size.width};
    const double dstY[4] = {box.origin.y, box.origin.y + t, box.origin.y + box.size.height - b,
                            box.origin.y + box.size.height};
    const bool tileMiddle = image.resizingMode() == UIImageResizingMode::Tile;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const CGRect src = CGRectMake(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            const CGRect dst = CGRectMake(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
            const bool stretches = row == 1 || col == 1;
            paintPart(cr, UIImageSurface(image), src, dst, alpha, stretches && tileMiddle, scale);
        }
    }
}

} // namespace

ScaledPictureStats scaledPictureStats()
{
    const auto counts = ScaledCopies::shared().stats();
    return {counts.hits, counts.misses, counts.prepared, counts.bytes, counts.sources};
}

bool prepareInBackground(const std::shared_ptr<const UIImage>& image, CGRect box, UIViewContentMode mode, double scale,
                         std::function<void()> whenMade)
{
    if (!image || image->isResizable() || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return false;
    const CGRect src = CGRectMake(0, 0, image->pixelWidth(), image->pixelHeight());
    const auto size = scaledCopySize(src, rectForContentMode(image->size(), box, mode).size, scale, scale);
    if (!size)
        return false;
    // At the main thread's priority, both the decoding and the scaling: a reading of the pixels or a
    // picture of the screen may come to wait for them, and a frame that comes before the copy paints
    // the picture the slow way, so the copy is wanted within a frame, not when the processor is free.
    // `whenMade` runs, and what it holds is let go, on the main thread.
    struct Scaling {
        std::weak_ptr<const UIImage> image;
        CGRect src;
        std::pair<int, int> size;
        std::function<void()> whenMade;
    };
    auto scaling = std::make_shared<Scaling>(Scaling{image, src, *size, std::move(whenMade)});
    image->prepareForDisplayInBackground([scaling] {
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), [scaling] {
            // A reference of its own: the main thread may let go the pixels of a picture nothing shows.
            if (const auto picture = scaling->image.lock())
                if (cairo_surface_t* surface = CGImageGetSurface(picture->retainedCGImage())) {
                    ScaledCopies::shared().prepare(surface, scaling->src, scaling->size.first, scaling->size.second,
                                                   picture->pixelsKey());
                    cairo_surface_destroy(surface);
                }
            if (scaling->whenMade)
                dispatch_async(dispatch_get_main_queue(), [scaling] { std::exchange(scaling->whenMade, nullptr)(); });
        });
    });
    return true;
}

namespace {
thread_local int t_settledPictures = 0;
thread_local UIView* t_drawingView = nullptr;

// Asks for the view drawn now to be drawn again, from any thread; nothing when no view is drawn or
// no shared pointer owns it.
std::function<void()> redrawOfDrawingView()
{
    if (!t_drawingView)
        return nullptr;
    std::weak_ptr<UIResponder> weakView = t_drawingView->weak_from_this();
    if (weakView.expired())
        return nullptr;
    return [weakView] {
        dispatch_async(dispatch_get_main_queue(), [weakView] {
            if (auto view = std::static_pointer_cast<UIView>(weakView.lock()))
                view->setNeedsDisplay();
        });
    };
}
} // namespace

DrawingView::DrawingView(UIView& view) : m_outer(t_drawingView)
{
    t_drawingView = &view;
}

DrawingView::~DrawingView()
{
    t_drawingView = m_outer;
}

SettledPictures::SettledPictures()
{
    ++t_settledPictures;
}

SettledPictures::~SettledPictures()
{
    --t_settledPictures;
}

bool draw(CGContextRef context, const UIImage& image, CGRect box, UIViewContentMode mode, double alpha,
          const UIColor* tint, const std::function<void()>& whenFinal)
{
    cairo_t* cr = CGContextGetCairo(context);
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0)
        return true;
    // A picture that paints nothing inside the clip (the next page of a pager, at the screen's edge)
    // is not decoded for it.
    const CGRect drawn = image.isResizable() ? box : rectForContentMode(image.size(), box, mode);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    if (!CGRectIntersectsRect(drawn, CGRectMake(x0, y0, x1 - x0, y1 - y0)))
        return true;
    const CGRect src = CGRectMake(0, 0, image.pixelWidth(), image.pixelHeight());
    // A picture drawn from a copy made before needs none of its own pixels, which may have been let go
    // (a picture shown only at another size keeps only that copy).
    std::pair<int, int> copySize{0, 0};
    if (!image.isResizable())
        copySize = copySizeFor(cr, src, drawn).value_or(copySize);
    cairo_surface_t* madeCopy = copySize.first > 0 && copySize.second > 0
                                    ? CGImageGetSurface(image.drawingCopy(copySize.first, copySize.second))
                                    : nullptr;
    std::function<void()> redraw;
    if (t_settledPictures == 0 && !whenFinal)
        redraw = redrawOfDrawingView();
    static const std::function<void()> kWait;
    const std::function<void()>& made = t_settledPictures > 0 ? kWait : whenFinal ? whenFinal : redraw;
    if (!madeCopy && made && !image.isPreparedForDisplay()) {
        image.prepareForDisplayInBackground(made);
        return false;
    }
    if (!madeCopy && !UIImageSurface(image))
        return true;
    const bool templated = tint && image.renderingMode() == UIImageRenderingMode::AlwaysTemplate;
    if (templated)
        cairo_push_group(cr);
    bool final = true;
    if (madeCopy) {
        paintCopy(cr, madeCopy, copySize.first, copySize.second, drawn, templated ? 1.0 : alpha);
    } else if (image.isResizable()) {
        drawResizable(cr, image, box, templated ? 1.0 : alpha);
    } else {
        final = paintPart(cr, UIImageSurface(image), src, drawn, templated ? 1.0 : alpha, false, image.scale(), made,
                          image.pixelsKey());
    }
    if (templated) {
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_set_source_rgba(cr, tint->red(), tint->green(), tint->blue(), tint->alpha() * alpha);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    }
    return final;
}

} // namespace ImageDrawing
