#include "CGContext.h"

#include "UIImage.h"
#include "UIScreen.h"

#include <cairo.h>

#include <cmath>
#include <vector>

namespace {

struct GState {
    UIColor fill = UIColor::blackColor();
    UIColor stroke = UIColor::blackColor();
    CGTextDrawingMode textMode = CGTextDrawingMode::Fill;
};

struct ContextData {
    GState current;
    std::vector<GState> saved;
};

cairo_user_data_key_t g_stateKey;

ContextData& data(CGContextRef c)
{
    auto* d = static_cast<ContextData*>(cairo_get_user_data(c, &g_stateKey));
    if (!d) {
        d = new ContextData();
        cairo_set_user_data(c, &g_stateKey, d, [](void* p) { delete static_cast<ContextData*>(p); });
    }
    return *d;
}

std::vector<CGContextRef>& contextStack()
{
    static std::vector<CGContextRef> stack;
    return stack;
}

struct ImageContext {
    cairo_surface_t* surface;
    cairo_t* cr;
    double scale;
};

std::vector<ImageContext>& imageContexts()
{
    static std::vector<ImageContext> stack;
    return stack;
}

} // namespace

void CGContextSetSourceColor(CGContextRef c, const UIColor& color)
{
    cairo_set_source_rgba(c, color.red(), color.green(), color.blue(), color.alpha());
}

CGContextRef UIGraphicsGetCurrentContext()
{
    return contextStack().empty() ? nullptr : contextStack().back();
}

void UIGraphicsPushContext(CGContextRef context)
{
    contextStack().push_back(context);
}

void UIGraphicsPopContext()
{
    if (!contextStack().empty())
        contextStack().pop_back();
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale)
{
    if (scale <= 0)
        scale = UIScreen::mainScreen().scale();
    const int w = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    imageContexts().push_back({surface, cr, scale});
    UIGraphicsPushContext(cr);
}

void UIGraphicsBeginImageContext(CGSize size)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1.0);
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext()
{
    if (imageContexts().empty())
        return nullptr;
    const ImageContext& top = imageContexts().back();
    cairo_surface_flush(top.surface);
    // Copy the pixels so later drawing does not change the picture handed out.
    const int w = cairo_image_surface_get_width(top.surface);
    const int h = cairo_image_surface_get_height(top.surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, top.surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto image = UIImage::imageWithSurface(copy, top.scale);
    cairo_surface_destroy(copy);
    return image;
}

void UIGraphicsEndImageContext()
{
    if (imageContexts().empty())
        return;
    ImageContext top = imageContexts().back();
    imageContexts().pop_back();
    auto& stack = contextStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it == top.cr) {
            stack.erase(std::next(it).base());
            break;
        }
    }
    cairo_destroy(top.cr);
    cairo_surface_destroy(top.surface);
}

void CGContextSaveGState(CGContextRef c)
{
    auto& d = data(c);
    d.saved.push_back(d.current);
    cairo_save(c);
}

void CGContextRestoreGState(CGContextRef c)
{
    auto& d = data(c);
    if (!d.saved.empty()) {
        d.current = d.saved.back();
        d.saved.pop_back();
    }
    cairo_restore(c);
}

void CGContextSetFillColorWithColor(CGContextRef c, const UIColor& color)
{
    data(c).current.fill = color;
}
void CGContextSetStrokeColorWithColor(CGContextRef c, const UIColor& color)
{
    data(c).current.stroke = color;
}
void CGContextSetRGBFillColor(CGContextRef c, double r, double g, double b, double a)
{
    data(c).current.fill = UIColor(r, g, b, a);
}
void CGContextSetRGBStrokeColor(CGContextRef c, double r, double g, double b, double a)
{
    data(c).current.stroke = UIColor(r, g, b, a);
}
UIColor CGContextGetFillColor(CGContextRef c)
{
    return data(c).current.fill;
}
UIColor CGContextGetStrokeColor(CGContextRef c)
{
    return data(c).current.stroke;
}
void CGContextSetLineWidth(CGContextRef c, double width)
{
    cairo_set_line_width(c, width);
}

void CGContextSetLineJoin(CGContextRef c, CGLineJoin join)
{
    cairo_set_line_join(c, join == CGLineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                           : join == CGLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void CGContextSetLineCap(CGContextRef c, CGLineCap cap)
{
    cairo_set_line_cap(c, cap == CGLineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : cap == CGLineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void CGContextSetLineDash(CGContextRef c, double phase, const double* lengths, size_t count)
{
    cairo_set_dash(c, lengths, static_cast<int>(count), phase);
}

void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode)
{
    data(c).current.textMode = mode;
}

CGTextDrawingMode CGContextGetTextDrawingMode(CGContextRef c)
{
    auto* d = static_cast<ContextData*>(cairo_get_user_data(c, &g_stateKey));
    return d ? d->current.textMode : CGTextDrawingMode::Fill;
}

void CGContextSetAlpha(CGContextRef c, double alpha)
{
    auto& d = data(c);
    d.current.fill = d.current.fill.colorWithAlphaComponent(alpha);
    d.current.stroke = d.current.stroke.colorWithAlphaComponent(alpha);
}

void CGContextBeginPath(CGContextRef c)
{
    cairo_new_path(c);
}
void CGContextMoveToPoint(CGContextRef c, double x, double y)
{
    cairo_move_to(c, x, y);
}
void CGContextAddLineToPoint(CGContextRef c, double x, double y)
{
    cairo_line_to(c, x, y);
}
void CGContextAddRect(CGContextRef c, CGRect r)
{
    cairo_rectangle(c, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect r)
{
    UIBezierPath::bezierPathWithOvalInRect(r).addToContext(c);
}

void CGContextAddArc(CGContextRef c, double x, double y, double radius, double startAngle, double endAngle,
                     int clockwise)
{
    // The flag counts in the phone's unflipped drawing space, where 1 is clockwise; in view
    // coordinates (y down) that direction is the one of decreasing angles.
    if (clockwise)
        cairo_arc_negative(c, x, y, radius, startAngle, endAngle);
    else
        cairo_arc(c, x, y, radius, startAngle, endAngle);
}

void CGContextAddPath(CGContextRef c, const UIBezierPath& path)
{
    path.addToContext(c);
}
void CGContextClosePath(CGContextRef c)
{
    cairo_close_path(c);
}

void CGContextStrokePath(CGContextRef c)
{
    CGContextSetSourceColor(c, data(c).current.stroke);
    cairo_stroke(c);
}

void CGContextFillPath(CGContextRef c)
{
    CGContextSetSourceColor(c, data(c).current.fill);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
    cairo_fill(c);
}

void CGContextEOFillPath(CGContextRef c)
{
    CGContextSetSourceColor(c, data(c).current.fill);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(c);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextFillRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(c);
    CGContextAddRect(c, rect);
    CGContextFillPath(c);
}

void CGContextStrokeRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(c);
    CGContextAddRect(c, rect);
    CGContextStrokePath(c);
}

void CGContextClearRect(CGContextRef c, CGRect rect)
{
    cairo_save(c);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(c);
    CGContextAddRect(c, rect);
    cairo_fill(c);
    cairo_restore(c);
}

void CGContextClipToRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(c);
    CGContextAddRect(c, rect);
    cairo_clip(c);
}

void CGContextTranslateCTM(CGContextRef c, double tx, double ty)
{
    cairo_translate(c, tx, ty);
}
void CGContextScaleCTM(CGContextRef c, double sx, double sy)
{
    cairo_scale(c, sx, sy);
}
void CGContextRotateCTM(CGContextRef c, double angle)
{
    cairo_rotate(c, angle);
}
