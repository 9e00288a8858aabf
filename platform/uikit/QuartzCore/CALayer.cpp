/*
 * Keeps a tree of layers with their look and paints one layer's own content through Cairo. The
 * setters store a value, some limiting it first, and end in changed(), which tells a delegate
 * about the layer; those that compare first return early on an equal value. A parent shares
 * ownership of its sublayers while a sublayer points back with a plain pointer, so inserting and
 * removing update both sides together.
 */
#include "CALayer.h"

#include "CairoBridge.h"
#include "UIImage.h"

#include <cairo.h>

#include <algorithm>

std::shared_ptr<CALayer> CALayer::layer()
{
    return std::make_shared<CALayer>();
}

void CALayer::changed()
{
    // The walk starts at this layer and stops at the nearest one with a delegate, which is told
    // which layer changed; with no delegate up to the root, nothing is reported.
    for (CALayer* l = this; l; l = l->m_superlayer) {
        if (l->m_delegate) {
            l->m_delegate->layerNeedsDisplay(*this);
            return;
        }
    }
}

void CALayer::setFrame(CGRect frame)
{
    // A negative size is turned positive here: x 10 with width -4 becomes x 6 with width 4.
    m_frame = CGRectStandardize(frame);
    changed();
}

CGPoint CALayer::position() const
{
    return {CGRectGetMidX(m_frame), CGRectGetMidY(m_frame)};
}

void CALayer::setPosition(CGPoint position)
{
    // The position is the centre: a 40 by 20 layer put at (100, 50) gets the origin (80, 40).
    m_frame.origin = {position.x - m_frame.size.width / 2, position.y - m_frame.size.height / 2};
    changed();
}

void CALayer::setBackgroundColor(const UIColor& color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    changed();
}

void CALayer::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    changed();
}

void CALayer::setMasksToBounds(bool masks)
{
    if (m_masksToBounds == masks)
        return;
    m_masksToBounds = masks;
    changed();
}

void CALayer::setBorderWidth(double width)
{
    m_borderWidth = std::max(0.0, width);
    changed();
}

void CALayer::setBorderColor(const UIColor& color)
{
    if (m_borderColor == color)
        return;
    m_borderColor = color;
    changed();
}

void CALayer::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    changed();
}

void CALayer::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    changed();
}

void CALayer::setContents(std::shared_ptr<UIImage> image)
{
    if (m_contents == image)
        return;
    m_contents = std::move(image);
    changed();
}

void CALayer::addSublayer(std::shared_ptr<CALayer> layer)
{
    insertSublayerAtIndex(std::move(layer), m_sublayers.size());
}

void CALayer::insertSublayerAtIndex(std::shared_ptr<CALayer> layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    auto keepAlive = layer;
    layer->removeFromSuperlayer();
    // Clamped only after the removal, which may have shortened this very list: moving A to index 3
    // in A, B, C leaves two, so the index becomes 2 and the order B, C, A.
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<long>(index), layer);
    layer->m_superlayer = this;
    changed();
}

void CALayer::removeFromSuperlayer()
{
    CALayer* parent = m_superlayer;
    if (!parent)
        return;
    // The parent's list may hold the last reference, and m_superlayer is still written after the
    // erase.
    auto keepAlive = shared_from_this();
    auto it =
        std::find_if(parent->m_sublayers.begin(), parent->m_sublayers.end(), [&](auto& l) { return l.get() == this; });
    if (it != parent->m_sublayers.end())
        parent->m_sublayers.erase(it);
    m_superlayer = nullptr;
    // Reported through the parent, since this layer's own chain no longer leads there.
    parent->changed();
}

void CALayer::removeAllAnimations()
{
    if (m_delegate)
        m_delegate->removeAllAnimationsForLayer(*this);
}

// A sublayer's own content: its background (rounded) and contents picture stretched over it.
// The renderer draws borders, clipping and sublayers around this.
void CALayer::drawInContext(CGContextRef context) const
{
    cairo_t* cr = CGContextGetCairo(context);
    const CGRect r = bounds();
    if (!m_backgroundColor.isClear()) {
        cairo_new_path(cr);
        if (m_cornerRadius > 0) {
            // Limited to half the shorter side so that the arcs don't overlap: radius 30 on a 100
            // by 20 layer becomes 10.
            const double rad = std::min({m_cornerRadius, r.size.width / 2, r.size.height / 2});
            cairo_new_sub_path(cr);
            cairo_arc(cr, r.size.width - rad, rad, rad, -M_PI / 2, 0);
            cairo_arc(cr, r.size.width - rad, r.size.height - rad, rad, 0, M_PI / 2);
            cairo_arc(cr, rad, r.size.height - rad, rad, M_PI / 2, M_PI);
            cairo_arc(cr, rad, rad, rad, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
        } else {
            cairo_rectangle(cr, 0, 0, r.size.width, r.size.height);
        }
        cairo_set_source_rgba(cr, m_backgroundColor.red(), m_backgroundColor.green(), m_backgroundColor.blue(),
                              m_backgroundColor.alpha());
        cairo_fill(cr);
    }
    if (m_contents && UIImageSurface(*m_contents) && r.size.width > 0 && r.size.height > 0) {
        const CGSize s = m_contents->size();
        if (s.width > 0 && s.height > 0) {
            cairo_save(cr);
            // Dividing by the image's scale too makes surface pixels the unit: 50 points at scale
            // 2 across a 100 point layer gives 100 / 50 / 2 = 1.
            cairo_scale(cr, r.size.width / s.width / m_contents->scale(),
                        r.size.height / s.height / m_contents->scale());
            cairo_set_source_surface(cr, UIImageSurface(*m_contents), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
}
