#pragma once

#include "CGContext.h"
#include "UIGeometry.h"
#include "UIView.h"

#include <cstddef>
#include <memory>

class UIImage;

// Draws pictures into graphics contexts: placed in a box by a content mode, resizable pictures
// with their caps kept, template pictures in a tint colour.
namespace ImageDrawing {

// Where a picture of `imageSize` goes in `box` for `mode`.
CGRect rectForContentMode(CGSize imageSize, CGRect box, UIViewContentMode mode);

// Pictures drawn at another size than their pixels come from a copy scaled once per picture and size:
// how often such a copy was reused (hits) or made (misses) since the process started, and the bytes
// the copies hold now (bounded for the whole process).
struct ScaledPictureStats {
    size_t hits = 0;
    size_t misses = 0;
    size_t bytes = 0;
};
ScaledPictureStats scaledPictureStats();
// The most bytes the scaled copies hold together (the least recently drawn go first).
inline constexpr size_t kScaledCopiesBudgetBytes = size_t{32} << 20;

// Draws `image` into `box` by `mode` (resizable pictures always fill the box by their caps).
void draw(CGContextRef context, const UIImage& image, CGRect box, UIViewContentMode mode, double alpha = 1.0,
          const UIColor* tint = nullptr);

} // namespace ImageDrawing
