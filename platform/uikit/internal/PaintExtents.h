#pragma once

#include "UIGeometry.h"

#include <optional>

class CALayer;
class UIView;

// Where a view's drawing may put paint, shared by the renderer (to cull and clip) and the frame
// damage (to know which pixels a change touches).
namespace PaintExtents {

// How far strokes and shadows reach outside a layer's bounds.
double reach(const CALayer& layer);

// Where a view's own drawing (background, contents picture, layers, drawRect) may paint, in its
// bounds coordinates; nothing when a layer of its own may paint anywhere.
std::optional<CGRect> own(const UIView& view);

} // namespace PaintExtents
