#include "Renderer.h"

#include "CGContext.h"
#include "CairoBridge.h"
#include "ImageDrawing.h"
#include "ImageSurfaces.h"
#include "UIImage.h"
#include "UIView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

size_t g_drawnViews = 0;

void roundedRectPath(cairo_t* cr, CGRect r, double radius)
{
    cairo_new_path(cr);
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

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

void fillBackground(cairo_t* cr, const UIColor& color, CGRect r, double radius)
{
    if (color.isClear())
        return;
    roundedRectPath(cr, r, radius);
    if (const auto& pattern = color.patternImage(); pattern && UIImageSurface(*pattern)) {
        cairo_save(cr);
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

// How far strokes and shadows reach outside a layer's bounds.
double paintReach(const CALayer& layer)
{
    double reach = 8;
    if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear())
        reach += std::ceil(layer.shadowRadius()) +
                 std::max(std::abs(layer.shadowOffset().width), std::abs(layer.shadowOffset().height));
    return reach;
}

// Where a view and its subviews may put paint, in its bounds coordinates: its bounds with room for
// strokes and shadows, and what its subviews draw outside them unless it clips. Nothing when a
// layer of its own may draw anywhere (a shape layer's path is not bound to its frame).
std::optional<CGRect> paintExtent(UIView& view)
{
    const CALayer& layer = *view.layer();
    const double reach = paintReach(layer);
    CGRect extent = CGRectInset(view.bounds(), -reach, -reach);
    if (layer.masksToBounds())
        return extent;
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

// Starts a group for a translucent or masked view, only as large as the view can paint: a
// separator at half alpha composites a line, not the whole clip. Ends with cairo_restore.
void pushBoundedGroup(cairo_t* cr, UIView& view)
{
    cairo_save(cr);
    if (const auto extent = paintExtent(view)) {
        cairo_rectangle(cr, extent->origin.x, extent->origin.y, extent->size.width, extent->size.height);
        cairo_clip(cr);
    }
    cairo_push_group(cr);
}

void drawContent(cairo_t* cr, UIView& view);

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

// Whether the view's own background paints its whole bounds opaquely, over everything beneath it.
bool paintsOpaque(const UIView& view)
{
    const CALayer& layer = *view.layer();
    const UIColor& color = layer.backgroundColor();
    return !view.isHidden() && !layer.isHidden() && !view.maskView() && layer.cornerRadius() <= 0 &&
           view.presentationAlpha() * layer.opacity() >= 1 && color.alpha() >= 1 && !color.patternImage();
}

// The device pixels wholly inside `rect` (user space), or an empty box when the space is rotated.
cairo_rectangle_int_t wholePixelsInside(cairo_t* cr, CGRect rect)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return {0, 0, 0, 0};
    double x0 = CGRectGetMinX(rect), y0 = CGRectGetMinY(rect), x1 = CGRectGetMaxX(rect), y1 = CGRectGetMaxY(rect);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double left = std::ceil(std::min(x0, x1) - 1e-6), top = std::ceil(std::min(y0, y1) - 1e-6);
    const double right = std::floor(std::max(x0, x1) + 1e-6), bottom = std::floor(std::max(y0, y1) + 1e-6);
    if (right <= left || bottom <= top || std::abs(left) > 1e7 || std::abs(top) > 1e7 || right - left > 1e7 ||
        bottom - top > 1e7)
        return {0, 0, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// Opaque subviews paint over whole pixels of their parent's background: the background is
// clipped to the pixels they leave (whole pixels, so every other pixel is painted exactly as
// before). False when nothing of it shows; then nothing is clipped and it need not be filled.
bool clipAwayOpaqueSubviews(cairo_t* cr, const UIView& view)
{
    cairo_region_t* covered = nullptr;
    for (const auto& subview : view.subviews()) {
        if (!paintsOpaque(*subview))
            continue;
        cairo_save(cr);
        applyTransform(cr, subview->presentationTransformToSuperview());
        snapScrolledContent(cr, *subview);
        const cairo_rectangle_int_t inside = wholePixelsInside(cr, subview->bounds());
        cairo_restore(cr);
        if (inside.width <= 0)
            continue;
        if (!covered)
            covered = cairo_region_create();
        cairo_region_union_rectangle(covered, &inside);
    }
    if (!covered)
        return true;
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double left = std::floor(std::min(x0, x1)), top = std::floor(std::min(y0, y1));
    const cairo_rectangle_int_t reach{static_cast<int>(left), static_cast<int>(top),
                                      static_cast<int>(std::ceil(std::max(x0, x1)) - left),
                                      static_cast<int>(std::ceil(std::max(y0, y1)) - top)};
    cairo_region_t* shown = cairo_region_create_rectangle(&reach);
    cairo_region_subtract(shown, covered);
    cairo_region_destroy(covered);
    const int count = cairo_region_num_rectangles(shown);
    if (count > 0 && !cairo_region_contains_rectangle(shown, &reach)) {
        cairo_matrix_t user;
        cairo_get_matrix(cr, &user);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        for (int i = 0; i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(shown, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
        cairo_set_matrix(cr, &user);
    }
    cairo_region_destroy(shown);
    return count > 0;
}

// Draws a subview: in the parent's bounds coordinates, the subview's own transform applied.
void drawSubview(cairo_t* cr, UIView& view)
{
    if (view.isHidden() || view.layer()->isHidden() || view.presentationAlpha() * view.layer()->opacity() < 0.01)
        return;
    cairo_save(cr);
    applyTransform(cr, view.presentationTransformToSuperview());
    snapScrolledContent(cr, view);
    drawContent(cr, view);
    cairo_restore(cr);
}

// Draws a view in its own bounds coordinates.
void drawContent(cairo_t* cr, UIView& view)
{
    const CALayer& layer = *view.layer();
    const CGRect b = view.bounds();
    const bool clips = layer.masksToBounds();
    const bool visible = visibleInClip(cr, b);
    if (!visible && (clips || view.subviews().empty()))
        return;
    const double alpha = view.presentationAlpha() * layer.opacity();
    const auto& mask = view.maskView();
    const bool group = alpha < 1 || mask;
    if (group)
        pushBoundedGroup(cr, view);
    if (visible) {
        ++g_drawnViews;
        drawShadow(cr, layer, b);
    }
    cairo_save(cr);
    if (clips) {
        roundedRectPath(cr, b, layer.cornerRadius());
        cairo_clip(cr);
    }
    if (visible) {
        if (!layer.backgroundColor().isClear() && !view.subviews().empty()) {
            cairo_save(cr);
            if (clipAwayOpaqueSubviews(cr, view))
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
        view.clearNeedsDisplay();
    }
    const auto subviews = view.subviews();
    for (const auto& subview : subviews)
        drawSubview(cr, *subview);
    cairo_restore(cr);
    if (visible)
        strokeBorder(cr, layer, b);
    if (group) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        if (mask) {
            cairo_push_group(cr);
            drawSubview(cr, *mask);
            cairo_pattern_t* maskPattern = cairo_pop_group(cr);
            if (alpha < 1) {
                cairo_push_group(cr);
                cairo_set_source(cr, content);
                cairo_mask(cr, maskPattern);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, alpha);
            } else {
                cairo_mask(cr, maskPattern);
            }
            cairo_pattern_destroy(maskPattern);
        } else {
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_pattern_destroy(content);
        cairo_restore(cr);
    }
}

} // namespace

void UIRenderer::drawViewHierarchy(UIView& view, cairo_t* cr)
{
    g_drawnViews = 0;
    view.layoutIfNeeded();
    if (view.isHidden())
        return;
    cairo_save(cr);
    drawContent(cr, view);
    cairo_restore(cr);
}

void UIRenderer::renderToSurface(UIView& view, cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    const CGRect b = view.bounds();
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const double scale = b.size.width > 0 ? width / b.size.width : 1.0;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    // The last frame is cleared unless the view's opaque background paints over every pixel of it.
    view.layoutIfNeeded();
    const cairo_rectangle_int_t painted = wholePixelsInside(cr, b);
    if (!paintsOpaque(view) || painted.x > 0 || painted.y > 0 || painted.x + painted.width < width ||
        painted.y + painted.height < height) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    drawViewHierarchy(view, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

std::shared_ptr<UIImage> UIRenderer::renderToImage(UIView& view, double scale)
{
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

UIFrameBuffer::UIFrameBuffer(int pixelWidth, int pixelHeight)
    : m_surface(ImageSurfaces::create(std::max(1, pixelWidth), std::max(1, pixelHeight)))
{
}

UIFrameBuffer::~UIFrameBuffer()
{
    cairo_surface_destroy(m_surface);
}

void UIFrameBuffer::render(UIView& view)
{
    UIRenderer::renderToSurface(view, m_surface);
}

const unsigned char* UIFrameBuffer::pixels() const
{
    return cairo_image_surface_get_data(m_surface);
}
