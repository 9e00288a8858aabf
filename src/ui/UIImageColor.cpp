/*
 * Makes single-colour pictures at the main screen's scale, the short form passing a size of 1 x 1.
 */
#include "ui/UIImageColor.h"

#include "UIImage.h"
#include "UIScreen.h"

namespace UIImageColor {

std::shared_ptr<UIImage> imageFromColor(const UIColor& color)
{
    return imageFromColor(color, {1, 1});
}

std::shared_ptr<UIImage> imageFromColor(const UIColor& color, CGSize size)
{
    return UIImage::imageWithColor(color, size, UIScreen::mainScreen().scale());
}

} // namespace UIImageColor
