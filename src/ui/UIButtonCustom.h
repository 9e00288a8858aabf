#pragma once

#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>
#include <string>

class UIButton;

// Buttons in the application's style, with font sizes in design units (scaled with the width).
namespace UIButtonCustom {

// Custom button with the frame, the title and its colour (normal state), system font of floor(size * W / 375).
std::shared_ptr<UIButton> creatBtnWithFrame(CGRect frame, const std::string& title, const UIColor& titleColor,
                                            long fontSize);
std::shared_ptr<UIButton> creatBtnWithFrame(CGRect frame, const std::string& title, const UIColor& titleColor,
                                            long fontSize, const UIColor& backgroundColor);

} // namespace UIButtonCustom
