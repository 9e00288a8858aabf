#pragma once

#include "UIColor.h"
#include "UIFont.h"
#include "UIGeometry.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImage;

// Places a button's picture above, below, left or right of its title by edge insets (from the
// button's frame size at the time of the call), and sets the title, font, pictures and colours of
// the normal, highlighted and selected states in one call.
namespace UIButtonImageTitleStyle {

// Picture above, title below. Needs a picture: without one it logs "无图片" and changes nothing.
void setTopImageSize(UIButton& button, CGSize size, float imageTopHeight, float titleBottomHeight);
// Title above, picture below.
void setBottomImageSize(UIButton& button, CGSize size, float imageBottomHeight, float titleTopHeight);
// Picture at the left edge, title after it.
void setLeftImageSize(UIButton& button, CGSize size, float imageLeftWidth, float titleToImageWidth);
// Title first, picture at the right edge.
void setRightImageSize(UIButton& button, CGSize size, float imageRightWidth, float titleToImageWidth);

void setTitle(UIButton& button, const std::string& title);
void setTitleFont(UIButton& button, const UIFont& font);
// Each picture only when given.
void setNMImage(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
                std::shared_ptr<UIImage> selected);
// Always set: a missing picture clears that state's background.
void setBGNMImage(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
                  std::shared_ptr<UIImage> selected);
// Each colour only when given.
void setTitleNMColor(UIButton& button, std::optional<UIColor> normal, std::optional<UIColor> highlighted,
                     std::optional<UIColor> selected);

} // namespace UIButtonImageTitleStyle
