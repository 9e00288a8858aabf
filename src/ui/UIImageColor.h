#pragma once

#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>

class UIImage;

// Pictures filled with one colour.
namespace UIImageColor {

// 1 x 1 point.
std::shared_ptr<UIImage> imageFromColor(const UIColor& color);
std::shared_ptr<UIImage> imageFromColor(const UIColor& color, CGSize size);

} // namespace UIImageColor
