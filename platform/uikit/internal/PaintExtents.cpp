/*
 * Works out where a view's paint can land from its layer's properties: own() gives the box the
 * view fills itself, and reach() the margin for strokes and shadows, which own() does not add.
 */
#include "PaintExtents.h"

#include "ImageDrawing.h"
#include "UIImage.h"
#include "UIView.h"

#include <algorithm>
#include <cmath>

namespace PaintExtents {

// A shadow of radius 3.5 and offset (0, -2) gives 8 + 4 + 2 = 14, used for whichever side.
double reach(const CALayer& layer)
{
    double reach = 8;
    if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear())
        reach += std::ceil(layer.shadowRadius()) +
                 std::max(std::abs(layer.shadowOffset().width), std::abs(layer.shadowOffset().height));
    return reach;
}

std::optional<CGRect> own(const UIView& view)
{
    const CALayer& layer = *view.layer();
    if (!layer.sublayers().empty())
        return std::nullopt;
    const CGRect b = view.bounds();
    // A layer that paints nothing itself leaves only what drawRect paints (an overlay's box, not the
    // whole screen it covers).
    const bool layerPaints = !layer.backgroundColor().isClear() || layer.contents() ||
                             (layer.borderWidth() > 0 && !layer.borderColor().isClear()) || layer.shadowOpacity() > 0;
    if (!layerPaints)
        return view.paintedRect();
    CGRect extent = CGRectUnion(b, view.paintedRect());
    // An aspect-fill or centred picture can be larger than the bounds; a resizable one fills just
    // the box.
    if (const auto& contents = layer.contents(); contents && !contents->isResizable())
        extent = CGRectUnion(extent, ImageDrawing::rectForContentMode(contents->size(), b, view.contentMode()));
    return extent;
}

} // namespace PaintExtents
