#include "Renderer.h"

#include "CAShapeLayer.h"
#include "CGContext.h"
#include "CairoBridge.h"
#include "CornerClips.h"
#include "DevicePixels.h"
#include "FrameDamage.h"
#include "GroupBackingStore.h"
#include "ImageDrawing.h"
#include "ImageSurfaces.h"
#include "PaintExtents.h"
#include "PicturePages.h"
#include "UIImage.h"
#include "UIView.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <typeinfo>

namespace {

size_t g_drawnViews = 0;
size_t g_groupPixels = 0;

void setColor(cairo_t* cr, const UIColor& c)
{
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
}

void applyTransform(cairo_t* cr, const CGAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
}

// Applies a subview's drawn transform. A view that an animation moves (its drawn place differs
// from its model's by a translation alone) is drawn moved by whole device pixels from where it
// rests, as a moving layer is composited: between pixels, every picture in it would be filtered and
// every edge rasterised anew on each frame of the move. It is drawn less than half a pixel from
// its place on the curve; at rest it is drawn where it is.
// Returns whether it was so moved.
bool applyDrawnTransform(cairo_t* cr, const UIView& view)
{
    const CGAffineTransform drawn = view.presentationTransformToSuperview();
    const CGAffineTransform model = view.transformToSuperview();
    cairo_matrix_t parent;
    cairo_get_matrix(cr, &parent);
    applyTransform(cr, drawn);
    if (!GroupBackingStore::movedByAnimation(view) || parent.xy != 0 || parent.yx != 0)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double restX = parent.xx * model.tx + parent.x0;
    const double restY = parent.yy * model.ty + parent.y0;
    m.x0 = restX + std::round(m.x0 - restX);
    m.y0 = restY + std::round(m.y0 - restY);
    cairo_set_matrix(cr, &m);
    return true;
}

void fillBackground(cairo_t* cr, const UIColor& color, CGRect r, double radius)
{
    if (color.isClear())
        return;
    if (const auto& pattern = color.patternImage(); pattern && UIImageSurface(*pattern)) {
        cairo_save(cr);
        roundedRectPath(cr, r, radius);
        cairo_clip(cr);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(UIImageSurface(*pattern));
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, pattern->scale(), pattern->scale());
        cairo_pattern_set_matrix(p, &m);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
        return;
    }
    setColor(cr, color);
    roundedRectPath(cr, r, radius);
    cairo_fill(cr);
}

void strokeBorder(cairo_t* cr, const CALayer& layer, CGRect r)
{
    if (layer.borderWidth() <= 0 || layer.borderColor().isClear())
        return;
    const double w = layer.borderWidth();
    roundedRectPath(cr, CGRectInset(r, w / 2, w / 2), std::max(0.0, layer.cornerRadius() - w / 2));
    cairo_set_line_width(cr, w);
    setColor(cr, layer.borderColor());
    cairo_stroke(cr);
}

// A soft shadow: the shape repeated a few times, growing and fading, under the layer.
void drawShadow(cairo_t* cr, const CALayer& layer, CGRect r)
{
    if (layer.shadowOpacity() <= 0 || layer.shadowColor().isClear())
        return;
    const UIColor c = layer.shadowColor();
    const int steps = std::max(1, static_cast<int>(std::ceil(layer.shadowRadius())));
    const double a = c.alpha() * layer.shadowOpacity() / (steps + 1);
    const CGRect base = CGRectOffset(r, layer.shadowOffset().width, layer.shadowOffset().height);
    for (int i = steps; i >= 0; --i) {
        roundedRectPath(cr, CGRectInset(base, -i, -i), layer.cornerRadius() + i);
        cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), a);
        cairo_fill(cr);
    }
}

void drawLayerTree(cairo_t* cr, const CALayer& layer)
{
    if (layer.isHidden() || layer.opacity() < 0.01)
        return;
    cairo_save(cr);
    cairo_translate(cr, layer.frame().origin.x, layer.frame().origin.y);
    const bool group = layer.opacity() < 1;
    if (group)
        cairo_push_group(cr);
    const CGRect b = layer.bounds();
    drawShadow(cr, layer, b);
    if (layer.masksToBounds()) {
        roundedRectPath(cr, b, layer.cornerRadius());
        cairo_clip(cr);
    }
    layer.drawInContext(CGContextFromCairo(cr));
    for (const auto& sublayer : layer.sublayers())
        drawLayerTree(cr, *sublayer);
    strokeBorder(cr, layer, b);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, layer.opacity());
    }
    cairo_restore(cr);
}

bool visibleInClip(cairo_t* cr, CGRect r)
{
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const CGRect clip = CGRectMake(x0, y0, x1 - x0, y1 - y0);
    // Strokes and shadows reach a little outside the bounds.
    return CGRectIntersectsRect(CGRectInset(r, -8, -8), clip);
}

// Where a view and its subviews may put paint, in its bounds coordinates: its bounds with room for
// strokes and shadows (only where its drawing paints when its layer paints nothing of its own),
// and what its subviews draw outside them unless it clips. Nothing when a layer of its own may
// draw anywhere (a shape layer's path is not bound to its frame).
std::optional<CGRect> paintExtent(UIView& view)
{
    const CALayer& layer = *view.layer();
    const double reach = PaintExtents::reach(layer);
    if (layer.masksToBounds())
        return CGRectInset(view.bounds(), -reach, -reach);
    const bool paintsOwnLayer = !layer.backgroundColor().isClear() || layer.contents() ||
                                (layer.borderWidth() > 0 && !layer.borderColor().isClear()) ||
                                layer.shadowOpacity() > 0;
    const CGRect own = paintsOwnLayer ? view.bounds() : view.paintedRect();
    CGRect extent = CGRectIsEmpty(own) ? CGRectZero : CGRectInset(own, -reach, -reach);
    if (!layer.sublayers().empty())
        return std::nullopt;
    for (const auto& subview : view.subviews()) {
        if (subview->isHidden())
            continue;
        const auto inner = paintExtent(*subview);
        if (!inner)
            return std::nullopt;
        extent = CGRectUnion(extent, CGRectApplyAffineTransform(*inner, subview->presentationTransformToSuperview()));
    }
    return extent;
}

// Clips to what a translucent or masked view can paint, before its group starts: a separator at
// half alpha composites a line, not the whole clip. A group is composited once, so the curves of
// the rounded clips it reaches apply to it at once. Ends with cairo_restore, then
// corners.resume() when `suspended` is true.
struct GroupClip {
    std::optional<CGRect> extent;
    bool suspended;
};
GroupClip clipToPaintExtent(cairo_t* cr, UIView& view, CornerClips& corners)
{
    cairo_save(cr);
    const auto extent = paintExtent(view);
    if (extent) {
        cairo_rectangle(cr, extent->origin.x, extent->origin.y, extent->size.width, extent->size.height);
        cairo_clip(cr);
    }
    return {extent, corners.applyNow(cr, extent)};
}

void drawContent(cairo_t* cr, UIView& view, CornerClips& corners, bool moved = false);

// A scrolled view's content is drawn moved to whole device pixels, as a scrolling layer is: at an
// offset between pixels every picture would be filtered and every edge and clip rasterised on
// each frame. The content moves by less than half a pixel; views at rest are drawn as they are.
void snapScrolledContent(cairo_t* cr, const UIView& view)
{
    const CGPoint origin = view.bounds().origin;
    if (origin.x == 0 && origin.y == 0)
        return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return;
    const double x0 = std::round(m.x0), y0 = std::round(m.y0);
    if (x0 == m.x0 && y0 == m.y0)
        return;
    m.x0 = x0;
    m.y0 = y0;
    cairo_set_matrix(cr, &m);
}

// Whether a layer paints nothing of its own beyond what its type draws: no background, picture,
// border or shadow, fully opaque, shown.
bool layerBare(const CALayer& layer)
{
    return !layer.isHidden() && layer.opacity() >= 1 && layer.backgroundColor().isClear() && !layer.contents() &&
           (layer.borderWidth() <= 0 || layer.borderColor().isClear()) && layer.shadowOpacity() <= 0;
}

// Where a mask covers wholly, when it is one solid shape: a plain view filled with an opaque
// colour, or one holding a single shape layer that fills a rectangle or rounded rectangle with one.
// In the mask's bounds coordinates; it covers nothing outside the rectangle.
std::optional<UIBezierPath::SolidRect> solidMaskRect(const UIView& mask)
{
    const CALayer& layer = *mask.layer();
    if (typeid(mask) != typeid(UIView) || mask.isHidden() || layer.isHidden() || !mask.subviews().empty() ||
        mask.presentationAlpha() * layer.opacity() < 1 || layer.contents() ||
        (layer.borderWidth() > 0 && !layer.borderColor().isClear()) || layer.shadowOpacity() > 0)
        return std::nullopt;
    const UIColor& color = layer.backgroundColor();
    if (layer.sublayers().empty()) {
        if (color.alpha() < 1 || color.patternImage())
            return std::nullopt;
        return UIBezierPath::SolidRect{mask.bounds(), layer.cornerRadius()};
    }
    if (!color.isClear() || layer.sublayers().size() != 1)
        return std::nullopt;
    const auto* shape = dynamic_cast<const CAShapeLayer*>(layer.sublayers().front().get());
    if (!shape || !layerBare(*shape) || !shape->sublayers().empty() || !shape->fillColor() ||
        shape->fillColor()->alpha() < 1 || (shape->strokeColor() && !shape->strokeColor()->isClear()) ||
        !shape->path().solidRect())
        return std::nullopt;
    auto solid = *shape->path().solidRect();
    if (shape->masksToBounds() && !CGRectContainsRect(shape->bounds(), solid.rect))
        return std::nullopt;
    solid.rect = CGRectOffset(solid.rect, shape->frame().origin.x, shape->frame().origin.y);
    if (layer.masksToBounds() && !CGRectContainsRect(mask.bounds(), solid.rect))
        return std::nullopt;
    return solid;
}

// Whether the view's own background paints opaquely over everything beneath it, apart from the
// rounded corners it may have.
bool paintsOpaque(const UIView& view)
{
    const CALayer& layer = *view.layer();
    const UIColor& color = layer.backgroundColor();
    return !view.isHidden() && !layer.isHidden() && !view.maskView() &&
           view.presentationAlpha() * layer.opacity() >= 1 && color.alpha() >= 1 && !color.patternImage();
}

// Adds to `covered` the device pixels that `view`'s opaque background paints wholly: its bounds,
// less its rounded corners and any edge between pixels.
void addOpaquePixels(cairo_t* cr, const UIView& view, cairo_region_t* covered)
{
    const CGRect b = view.bounds();
    if (view.layer()->cornerRadius() <= 0) {
        const cairo_rectangle_int_t inside = DevicePixels::inside(cr, b);
        if (inside.width > 0)
            cairo_region_union_rectangle(covered, &inside);
        return;
    }
    const cairo_rectangle_int_t reach = DevicePixels::touched(cr, b);
    cairo_region_t* opaque = cairo_region_create_rectangle(&reach);
    cairo_region_t* partly = DevicePixels::partlyCovered(cr, b, view.layer()->cornerRadius());
    cairo_region_subtract(opaque, partly);
    cairo_region_union(covered, opaque);
    cairo_region_destroy(partly);
    cairo_region_destroy(opaque);
}

// The device pixels that the opaque backgrounds of `view`'s subviews paint wholly.
cairo_region_t* opaqueSubviewPixels(cairo_t* cr, const UIView& view)
{
    cairo_region_t* covered = cairo_region_create();
    for (const auto& subview : view.subviews()) {
        if (!paintsOpaque(*subview))
            continue;
        cairo_save(cr);
        applyDrawnTransform(cr, *subview);
        snapScrolledContent(cr, *subview);
        addOpaquePixels(cr, *subview, covered);
        cairo_restore(cr);
    }
    return covered;
}

// What is painted over whole pixels later need not be painted now: narrows the clip to the pixels
// of `area` (user space; nothing: the whole clip) that `covered` leaves, whole pixels, so every
// other pixel is painted exactly as before. False when no pixel is left. Takes `covered`.
bool clipAway(cairo_t* cr, cairo_region_t* covered, const std::optional<CGRect>& area)
{
    if (cairo_region_is_empty(covered)) {
        cairo_region_destroy(covered);
        return true;
    }
    const cairo_rectangle_int_t reach = DevicePixels::reach(cr, area);
    cairo_region_t* shown = cairo_region_create_rectangle(&reach);
    cairo_region_subtract(shown, covered);
    cairo_region_destroy(covered);
    const bool left = !cairo_region_is_empty(shown);
    if (left && cairo_region_contains_rectangle(shown, &reach) != CAIRO_REGION_OVERLAP_IN)
        DevicePixels::clip(cr, shown);
    cairo_region_destroy(shown);
    return left;
}

// The view's own drawing, in its bounds coordinates, under its clip.
void drawOwn(cairo_t* cr, UIView& view, const CornerClips& corners)
{
    const ImageDrawing::DrawingView drawing(view);
    const CALayer& layer = *view.layer();
    const CGRect b = view.bounds();
    if (!layer.backgroundColor().isClear() && !view.subviews().empty()) {
        cairo_save(cr);
        cairo_region_t* covered = opaqueSubviewPixels(cr, view);
        corners.subtractPartlyClipped(covered);
        if (clipAway(cr, covered, b))
            fillBackground(cr, layer.backgroundColor(), b, layer.cornerRadius());
        cairo_restore(cr);
    } else {
        fillBackground(cr, layer.backgroundColor(), b, layer.cornerRadius());
    }
    if (const auto& contents = layer.contents())
        ImageDrawing::draw(CGContextFromCairo(cr), *contents, b, view.contentMode());
    for (const auto& sublayer : layer.sublayers())
        drawLayerTree(cr, *sublayer);
    cairo_save(cr);
    UIGraphicsPushContext(CGContextFromCairo(cr));
    CGContextSaveGState(CGContextFromCairo(cr));
    view.drawRect(b);
    CGContextRestoreGState(CGContextFromCairo(cr));
    UIGraphicsPopContext();
    cairo_restore(cr);
}

// Draws a subview: in the parent's bounds coordinates, the subview's own transform applied.
// Whether anything of what drawing inside `area` may reach is left by `covered` (device pixels,
// taken). Painting beneath what is painted over later changes nothing, so the clip to what is left
// is set only where most of that reach is covered: a row next to others, covered only at its margin,
// is drawn without a clip of its own.
bool clipAwayMostlyCovered(cairo_t* cr, cairo_region_t* covered, const std::optional<CGRect>& area)
{
    const cairo_rectangle_int_t reach = DevicePixels::reach(cr, area);
    cairo_region_t* hidden = cairo_region_create_rectangle(&reach);
    cairo_region_intersect(hidden, covered);
    long hiddenPixels = 0;
    for (int i = 0, count = cairo_region_num_rectangles(hidden); i < count; ++i) {
        cairo_rectangle_int_t part;
        cairo_region_get_rectangle(hidden, i, &part);
        hiddenPixels += static_cast<long>(part.width) * part.height;
    }
    cairo_region_destroy(hidden);
    if (2 * hiddenPixels < static_cast<long>(reach.width) * reach.height) {
        cairo_region_destroy(covered);
        return reach.width > 0 && reach.height > 0;
    }
    return clipAway(cr, covered, area);
}

// Draws a subview: in the parent's bounds coordinates, the subview's own transform applied. With
// `covered`, the device pixels that later siblings paint over wholly (taken), it is drawn only where
// they leave; not at all when they hide all it could paint.
void drawSubview(cairo_t* cr, UIView& view, CornerClips& corners, cairo_region_t* covered = nullptr)
{
    if (view.isHidden() || view.layer()->isHidden() || view.presentationAlpha() * view.layer()->opacity() < 0.01) {
        if (covered)
            cairo_region_destroy(covered);
        return;
    }
    cairo_save(cr);
    const bool moved = applyDrawnTransform(cr, view);
    snapScrolledContent(cr, view);
    if (!covered || clipAwayMostlyCovered(cr, covered, paintExtent(view)))
        drawContent(cr, view, corners, moved);
    cairo_restore(cr);
}

// For each subview, the device pixels that the opaque backgrounds of the subviews after it paint
// wholly, less those a clip in force covers only in part; null where no later subview is opaque.
// Drawn beneath them, they would be painted over: a screen going away over another leaves the one
// beneath to be drawn only where it shows.
std::vector<cairo_region_t*> coveredByLaterSubviews(cairo_t* cr, const std::vector<std::shared_ptr<UIView>>& subviews,
                                                    const CornerClips& corners)
{
    std::vector<cairo_region_t*> covered(subviews.size(), nullptr);
    cairo_region_t* later = nullptr;
    for (size_t i = subviews.size(); i-- > 0;) {
        if (later)
            covered[i] = cairo_region_copy(later);
        const UIView& subview = *subviews[i];
        if (i == 0 || !paintsOpaque(subview))
            continue;
        if (!later)
            later = cairo_region_create();
        cairo_save(cr);
        applyDrawnTransform(cr, subview);
        snapScrolledContent(cr, subview);
        addOpaquePixels(cr, subview, later);
        cairo_restore(cr);
        corners.subtractPartlyClipped(later);
    }
    if (later)
        cairo_region_destroy(later);
    return covered;
}

// Only the mask's coverage counts: kept as alpha alone, it is a quarter of the pixels and
// composites through the library's fast path for a plain alpha mask.
cairo_pattern_t* maskCoverage(cairo_t* cr, UIView& mask, CornerClips& corners)
{
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    drawSubview(cr, mask, corners);
    return cairo_pop_group(cr);
}

// Paints the current source through `mask`'s coverage. Where a solid mask covers whole pixels,
// masking changes nothing, so those pixels are painted under a clip of whole pixels; the coverage
// is drawn only for the few pixels it covers in part (corners, edges between pixels), each piece
// on its own.
void paintThroughMask(cairo_t* cr, UIView& mask, CornerClips& corners)
{
    const auto solid = solidMaskRect(mask);
    if (!solid) {
        cairo_pattern_t* coverage = maskCoverage(cr, mask, corners);
        cairo_mask(cr, coverage);
        cairo_pattern_destroy(coverage);
        return;
    }
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    applyTransform(cr, mask.presentationTransformToSuperview());
    snapScrolledContent(cr, mask);
    cairo_region_t* partly = DevicePixels::partlyCovered(cr, solid->rect, solid->radius);
    const cairo_rectangle_int_t all = DevicePixels::touched(cr, solid->rect);
    cairo_set_matrix(cr, &user);
    cairo_region_t* whole = cairo_region_create_rectangle(&all);
    cairo_region_subtract(whole, partly);
    if (!cairo_region_is_empty(whole)) {
        cairo_save(cr);
        DevicePixels::clip(cr, whole);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    for (int i = 0, count = cairo_region_num_rectangles(partly); i < count; ++i) {
        cairo_rectangle_int_t piece;
        cairo_region_get_rectangle(partly, i, &piece);
        cairo_region_t* one = cairo_region_create_rectangle(&piece);
        cairo_save(cr);
        DevicePixels::clip(cr, one);
        cairo_pattern_t* coverage = maskCoverage(cr, mask, corners);
        cairo_mask(cr, coverage);
        cairo_pattern_destroy(coverage);
        cairo_restore(cr);
        cairo_region_destroy(one);
    }
    cairo_region_destroy(whole);
    cairo_region_destroy(partly);
}

void drawBody(cairo_t* cr, UIView& view, CornerClips& corners, bool visible);

// The device pixels of `mask` when it is one solid rectangle without rounded corners, lying on
// whole device pixels inside the view's opaque background; nothing otherwise.
std::optional<cairo_rectangle_int_t> rectangleMaskPixels(cairo_t* cr, const UIView& view, const UIView& mask)
{
    const auto solid = solidMaskRect(mask);
    const CALayer& layer = *view.layer();
    const UIColor& background = layer.backgroundColor();
    if (!solid || solid->radius > 0 || background.alpha() < 1 || background.patternImage() ||
        layer.cornerRadius() > 0 ||
        !CGRectContainsRect(view.bounds(),
                            CGRectApplyAffineTransform(solid->rect, mask.presentationTransformToSuperview())))
        return std::nullopt;
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    applyTransform(cr, mask.presentationTransformToSuperview());
    snapScrolledContent(cr, mask);
    cairo_region_t* partly = DevicePixels::partlyCovered(cr, solid->rect, 0);
    const cairo_rectangle_int_t all = DevicePixels::touched(cr, solid->rect);
    cairo_set_matrix(cr, &user);
    const bool onWholePixels = cairo_region_is_empty(partly);
    cairo_region_destroy(partly);
    if (!onWholePixels)
        return std::nullopt;
    return all;
}

// Such a mask shows the view exactly as a clip to its pixels does: the group would be opaque there,
// painted as it is. The view is drawn straight under the clip then, with no group (a picture of its
// own to make and fill, at the cost of fresh memory). False otherwise.
bool drawUnderRectangleMask(cairo_t* cr, UIView& view, const UIView& mask, CornerClips& corners, bool visible)
{
    const auto all = rectangleMaskPixels(cr, view, mask);
    if (!all)
        return false;
    cairo_region_t* covered = cairo_region_create_rectangle(&*all);
    cairo_save(cr);
    DevicePixels::clip(cr, covered);
    drawBody(cr, view, corners, visible);
    cairo_restore(cr);
    cairo_region_destroy(covered);
    return true;
}

// The view's shadow, own drawing, subviews and border, in its bounds coordinates.
void drawBody(cairo_t* cr, UIView& view, CornerClips& corners, bool visible)
{
    const CALayer& layer = *view.layer();
    const CGRect b = view.bounds();
    const bool clips = layer.masksToBounds();
    if (visible) {
        ++g_drawnViews;
        if (layer.shadowOpacity() > 0)
            corners.draw(cr, CGRectInset(b, -PaintExtents::reach(layer), -PaintExtents::reach(layer)),
                         [&] { drawShadow(cr, layer, b); });
    }
    cairo_save(cr);
    if (clips)
        corners.clip(cr, b, layer.cornerRadius());
    if (visible) {
        corners.draw(cr, PaintExtents::own(view), [&] { drawOwn(cr, view, corners); });
        view.clearNeedsDisplay();
    }
    const auto subviews = view.subviews();
    const auto covered = coveredByLaterSubviews(cr, subviews, corners);
    for (size_t i = 0; i < subviews.size(); ++i)
        drawSubview(cr, *subviews[i], corners, covered[i]);
    if (clips)
        corners.end();
    cairo_restore(cr);
    if (visible && layer.borderWidth() > 0)
        corners.draw(cr, b, [&] { strokeBorder(cr, layer, b); });
}

// A view that an animation moves whole (drawn moved by whole device pixels from where it rests) is
// composited from a picture of its subtree kept while it moves, as the phone moves a screen's layer
// without drawing it again: a screen sliding in or out is drawn once, not in every frame of its move.
// False (nothing drawn) when no picture can be kept for it.
bool drawMovedFromPicture(cairo_t* cr, UIView& view, CornerClips& corners)
{
    if (!GroupBackingStore::clipOnWholePixels(cr))
        return false;
    const GroupClip clip = clipToPaintExtent(cr, view, corners);
    const bool kept = clip.extent && !clip.suspended &&
                      GroupBackingStore::setSource(
                          cr, view, *clip.extent,
                          [&](cairo_t* group) {
                              CornerClips inner;
                              drawBody(group, view, inner, true);
                          },
                          GroupBackingStore::Kind::Moving);
    if (kept)
        cairo_paint(cr);
    cairo_restore(cr);
    if (clip.suspended)
        corners.resume();
    return kept;
}

// Draws a view in its own bounds coordinates; `moved`: an animation moves it whole.
void drawContent(cairo_t* cr, UIView& view, CornerClips& corners, bool moved)
{
    const CALayer& layer = *view.layer();
    const CGRect b = view.bounds();
    const bool clips = layer.masksToBounds();
    const bool visible = visibleInClip(cr, b);
    if (!visible && (clips || view.subviews().empty()))
        return;
    const double alpha = view.presentationAlpha() * layer.opacity();
    const auto& mask = view.maskView();
    if (alpha >= 1 && !mask) {
        if (!(moved && visible && drawMovedFromPicture(cr, view, corners)))
            drawBody(cr, view, corners, visible);
        return;
    }
    if (alpha >= 1 && drawUnderRectangleMask(cr, view, *mask, corners, visible))
        return;
    // Asked before the clip below, which need not fall on whole pixels.
    const bool keepable = mask && alpha >= 1 && visible && GroupBackingStore::clipOnWholePixels(cr);
    const GroupClip clip = clipToPaintExtent(cr, view, corners);
    if (keepable && clip.extent && !clip.suspended &&
        GroupBackingStore::setSource(cr, view, *clip.extent, [&](cairo_t* group) {
            CornerClips inner;
            drawBody(group, view, inner, true);
        })) {
        // A masked view that stays as it was is composited from the picture kept of its group.
        paintThroughMask(cr, *mask, corners);
    } else {
        const cairo_rectangle_int_t group = DevicePixels::clipBox(cr);
        g_groupPixels += static_cast<size_t>(group.width) * static_cast<size_t>(group.height);
        cairo_push_group(cr);
        drawBody(cr, view, corners, visible);
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        if (mask && alpha >= 1) {
            paintThroughMask(cr, *mask, corners);
        } else if (mask) {
            cairo_pattern_t* maskPattern = maskCoverage(cr, *mask, corners);
            cairo_push_group(cr);
            cairo_set_source(cr, content);
            cairo_mask(cr, maskPattern);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_pattern_destroy(maskPattern);
        } else {
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_pattern_destroy(content);
    }
    cairo_restore(cr);
    if (clip.suspended)
        corners.resume();
}

// Pictures ahead: in the spare time of a frame, the pictures that a coming frame would keep of
// masked views it has not shown yet (beneath a screen going away, or laid out but not drawn) are
// drawn, so that the frame showing them composites them as it does the views shown before. In a
// frame that drew nothing, so is the moving picture of a resting screen that a transition may
// move whole, for the first frame of its move. Views that an animation moves are left to the
// picture kept of them while they move.
using AheadClock = std::chrono::steady_clock;
double g_aheadSeconds = 0.003;
double g_lastFrameEnd = 0; // the drawing thread's processor seconds when it last drew a frame

double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Ahead {
    AheadClock::time_point until;
    bool idleFrame;
};

void prepareContent(cairo_t* cr, UIView& view, const Ahead& ahead);

void prepareGroup(cairo_t* cr, UIView& view, GroupBackingStore::Kind kind)
{
    const auto extent = paintExtent(view);
    if (extent && GroupBackingStore::clipOnWholePixels(cr))
        GroupBackingStore::prepare(
            cr, view, *extent,
            [&](cairo_t* group) {
                CornerClips inner;
                drawBody(group, view, inner, true);
            },
            kind);
}

void prepareSubview(cairo_t* cr, UIView& view, const Ahead& ahead)
{
    if (view.isHidden() || view.layer()->isHidden() || view.presentationAlpha() * view.layer()->opacity() < 0.01)
        return;
    cairo_save(cr);
    if (!applyDrawnTransform(cr, view)) {
        snapScrolledContent(cr, view);
        if (GroupBackingStore::readyToMove(view) && !view.maskView() &&
            view.presentationAlpha() * view.layer()->opacity() >= 1 && visibleInClip(cr, view.bounds())) {
            if (ahead.idleFrame)
                prepareGroup(cr, view, GroupBackingStore::Kind::Moving);
        } else {
            prepareContent(cr, view, ahead);
        }
    }
    cairo_restore(cr);
}

void prepareContent(cairo_t* cr, UIView& view, const Ahead& ahead)
{
    const CALayer& layer = *view.layer();
    const CGRect b = view.bounds();
    const bool visible = visibleInClip(cr, b);
    if (!visible && (layer.masksToBounds() || view.subviews().empty()))
        return;
    const auto& mask = view.maskView();
    if (mask && visible && view.presentationAlpha() * layer.opacity() >= 1 && !rectangleMaskPixels(cr, view, *mask)) {
        prepareGroup(cr, view, GroupBackingStore::Kind::Masked);
        return;
    }
    cairo_save(cr);
    if (layer.masksToBounds()) {
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        cairo_clip(cr);
    }
    for (const auto& subview : view.subviews()) {
        if (AheadClock::now() >= ahead.until)
            break;
        prepareSubview(cr, *subview, ahead);
    }
    cairo_restore(cr);
}

} // namespace

void UIRenderer::drawViewHierarchy(UIView& view, cairo_t* cr)
{
    g_drawnViews = 0;
    g_groupPixels = 0;
    GroupBackingStore::forgetGone();
    view.layoutIfNeeded();
    if (view.isHidden())
        return;
    cairo_save(cr);
    CornerClips corners;
    drawContent(cr, view, corners);
    cairo_restore(cr);
}

namespace {

// Draws a frame of `view` into `surface`, inside `area` alone (device pixels) when one is given.
void renderArea(UIView& view, cairo_surface_t* surface, const cairo_rectangle_int_t* area)
{
    cairo_t* cr = cairo_create(surface);
    if (area) {
        cairo_rectangle(cr, area->x, area->y, area->width, area->height);
        cairo_clip(cr);
    }
    const CGRect b = view.bounds();
    const int width = cairo_image_surface_get_width(surface);
    const double scale = b.size.width > 0 ? width / b.size.width : 1.0;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    // The last frame is cleared where no opaque background of the view or its subviews paints over it.
    view.layoutIfNeeded();
    cairo_save(cr);
    cairo_region_t* covered = cairo_region_create();
    if (!view.isHidden() && !view.layer()->isHidden() && !view.maskView() &&
        view.presentationAlpha() * view.layer()->opacity() >= 1) {
        if (paintsOpaque(view))
            addOpaquePixels(cr, view, covered);
        cairo_region_t* subviews = opaqueSubviewPixels(cr, view);
        cairo_region_union(covered, subviews);
        cairo_region_destroy(subviews);
    }
    if (view.layer()->masksToBounds()) {
        // Subviews paint wholly only where the view's clip leaves all of a pixel.
        const cairo_rectangle_int_t inside = DevicePixels::inside(cr, b);
        cairo_region_intersect_rectangle(covered, &inside);
        cairo_region_t* partly = DevicePixels::partlyCovered(cr, b, view.layer()->cornerRadius());
        cairo_region_subtract(covered, partly);
        cairo_region_destroy(partly);
    }
    if (clipAway(cr, covered, std::nullopt)) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    UIRenderer::drawViewHierarchy(view, cr);
    cairo_destroy(cr);
}

// The memory of the pictures that frames into `surface` keep, in place before they need it.
void preparePictureMemory(cairo_surface_t* surface)
{
    PicturePages::prepare(static_cast<size_t>(cairo_image_surface_get_stride(surface)) *
                          static_cast<size_t>(cairo_image_surface_get_height(surface)));
}

} // namespace

void UIRenderer::renderToSurface(UIView& view, cairo_surface_t* surface)
{
    preparePictureMemory(surface);
    renderArea(view, surface, nullptr);
    cairo_surface_flush(surface);
}

void UIRenderer::renderToSurface(UIView& view, cairo_surface_t* surface,
                                 const std::vector<cairo_rectangle_int_t>& areas)
{
    // The frame's work so far: what the main thread ran since the last frame was drawn (its
    // input, timers, replies and layout; not the time it slept).
    const double spent = g_lastFrameEnd > 0 ? threadProcessorSeconds() - g_lastFrameEnd : 0;
    const auto until = AheadClock::now() + std::chrono::duration_cast<AheadClock::duration>(
                                               std::chrono::duration<double>(g_aheadSeconds - spent));
    preparePictureMemory(surface);
    size_t drawnViews = 0, groupPixels = 0;
    for (const auto& area : areas) {
        renderArea(view, surface, &area);
        drawnViews += g_drawnViews;
        groupPixels += g_groupPixels;
    }
    cairo_surface_flush(surface);
    preparePicturesAhead(view, surface, until, drawnViews == 0);
    g_lastFrameEnd = threadProcessorSeconds();
    g_drawnViews = drawnViews;
    g_groupPixels = groupPixels;
}

void UIRenderer::preparePicturesAhead(UIView& view, cairo_surface_t* surface,
                                      std::chrono::steady_clock::time_point until, bool idleFrame)
{
    if (AheadClock::now() >= until || view.isHidden())
        return;
    // Nothing is painted on the surface: it gives the user space and the frame's clip.
    cairo_t* cr = cairo_create(surface);
    const CGRect b = view.bounds();
    const int width = cairo_image_surface_get_width(surface);
    const double scale = b.size.width > 0 ? width / b.size.width : 1.0;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    prepareContent(cr, view, Ahead{until, idleFrame});
    cairo_destroy(cr);
}

void UIRenderer::setTimeForPicturesAhead(double seconds)
{
    g_aheadSeconds = seconds;
    g_lastFrameEnd = 0; // the next frame counts from its drawing
}

double UIRenderer::timeForPicturesAhead()
{
    return g_aheadSeconds;
}

std::shared_ptr<UIImage> UIRenderer::renderToImage(UIView& view, double scale)
{
    const ImageDrawing::SettledPictures settled; // a picture, not a passing frame
    view.layoutIfNeeded();
    const CGRect b = view.bounds();
    const int w = std::max(1, static_cast<int>(std::lround(b.size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(b.size.height * scale)));
    cairo_surface_t* surface = ImageSurfaces::create(w, h);
    renderToSurface(view, surface);
    auto image = UIImageWithSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

bool UIRenderer::snapshot(UIView& view, const std::string& path, double scale)
{
    auto image = renderToImage(view, scale);
    return image && cairo_surface_write_to_png(UIImageSurface(*image), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

size_t UIRenderer::lastDrawnViewCount()
{
    return g_drawnViews;
}

size_t UIRenderer::lastGroupPixelCount()
{
    return g_groupPixels;
}

UIFrameBuffer::UIFrameBuffer(int pixelWidth, int pixelHeight)
    : m_surface(ImageSurfaces::create(std::max(1, pixelWidth), std::max(1, pixelHeight))),
      m_damage(std::make_unique<FrameDamage>())
{
}

UIFrameBuffer::~UIFrameBuffer()
{
    cairo_surface_destroy(m_surface);
}

void UIFrameBuffer::render(UIView& view)
{
    view.layoutIfNeeded();
    const auto areas =
        m_damage->collect(view, cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface));
    UIRenderer::renderToSurface(view, m_surface, areas);
}

const unsigned char* UIFrameBuffer::pixels() const
{
    return cairo_image_surface_get_data(m_surface);
}
