/*
 * Paints a view's hierarchy into the current graphics context, stretched to fill a given
 * rectangle.
 */
#include "UIView.h"

#include "CGContext.h"
#include "internal/CairoBridge.h"
#include "internal/Renderer.h"

bool UIView::drawViewHierarchyInRect(CGRect rect, bool afterScreenUpdates)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    const CGRect b = bounds();
    if (!context || b.size.width <= 0 || b.size.height <= 0)
        return false;
    if (afterScreenUpdates)
        layoutIfNeeded();
    cairo_t* cr = CGContextGetCairo(context);
    cairo_save(cr);
    // Points pass through these in reverse: bounds origin to zero, scale, then offset. Bounds 100
    // wide in a rect 50 wide scale by 0.5.
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / b.size.width, rect.size.height / b.size.height);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    UIRenderer::drawViewHierarchy(*this, cr);
    cairo_restore(cr);
    return true;
}
