#pragma once

#include "UIGeometry.h"

#include <functional>
#include <memory>

class UIColor;
class UIImage;

// Pictures made from others or from a colour.
namespace NXPictures {

std::shared_ptr<UIImage> scale(const std::shared_ptr<UIImage>& picture, CGSize size, double compressionQuality);
std::shared_ptr<UIImage> ImageWithColor(const UIColor& color, CGRect frame);
// Blurs on a background queue and hands the new picture to `resultHandler` on the main queue.
void GaussianBlur(const std::shared_ptr<UIImage>& picture, double inputRadius,
                  std::function<void(std::shared_ptr<UIImage>)> resultHandler);

} // namespace NXPictures
