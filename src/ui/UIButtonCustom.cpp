/*
 * Makes title buttons whose font follows the screen width, the longer overload adding a background
 * to what the shorter one built.
 */
#include "ui/UIButtonCustom.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"

namespace UIButtonCustom {

std::shared_ptr<UIButton> creatBtnWithFrame(CGRect frame, const std::string& title, const UIColor& titleColor,
                                            long fontSize)
{
    auto button = UIButton::create(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(titleColor, UIControlStateNormal);
    // The size is scaled here, so callers pass the unscaled design value: 14 on a 414-point-wide
    // screen is 15.456, which becomes 15.
    button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(static_cast<double>(fontSize))));
    return button;
}

std::shared_ptr<UIButton> creatBtnWithFrame(CGRect frame, const std::string& title, const UIColor& titleColor,
                                            long fontSize, const UIColor& backgroundColor)
{
    auto button = creatBtnWithFrame(frame, title, titleColor, fontSize);
    button->setBackgroundColor(backgroundColor);
    return button;
}

} // namespace UIButtonCustom
