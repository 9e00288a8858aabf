/*
 * Moves a button's picture and title by working out edge insets from the button's frame and the
 * wanted picture size. The insets are fixed numbers, so the frame must be set first and the layout
 * call repeated after a resize. The remaining functions set titles, pictures and colours for
 * several states and do not touch the insets.
 */
#include "ui/UIButtonImageTitleStyle.h"

#include "NSLog.h"
#include "UIButton.h"
#include "UILabel.h"

namespace UIButtonImageTitleStyle {

namespace {

// The inset arithmetic runs in single precision, as on the phone.
UIEdgeInsets insets(float top, float left, float bottom, float right)
{
    return {top, left, bottom, right};
}

// Width and height of the button, then of the picture, narrowed to float for the inset arithmetic.
struct Sizes {
    float w, h, iw, ih;
};
Sizes sizesOf(const UIButton& button, CGSize size)
{
    return {static_cast<float>(button.frame().size.width), static_cast<float>(button.frame().size.height),
            static_cast<float>(size.width), static_cast<float>(size.height)};
}

} // namespace

void setTopImageSize(UIButton& button, CGSize size, float top, float bottom)
{
    // The other three layouts set their insets without this test.
    if (!button.imageForState(UIControlStateNormal)) {
        NSLog("无图片");
        return;
    }
    const auto s = sizesOf(button, size);
    // The insets leave exactly the picture's size: an 80 x 80 button with a 30 x 30 picture and
    // top 10 gets 10, 25, 40, 25.
    button.setImageEdgeInsets(insets(top, (s.w - s.iw) / 2, s.h - (s.ih + top), (s.w - s.iw) / 2));
    // UIKit puts the title to the right of the picture, so a left inset of minus the picture width
    // takes that shift back.
    button.setTitleEdgeInsets(insets(s.ih + top, -s.iw, bottom, 0));
}

void setBottomImageSize(UIButton& button, CGSize size, float bottom, float top)
{
    const auto s = sizesOf(button, size);
    button.setTitleEdgeInsets(insets(top, -s.iw, s.ih + bottom, 0));
    // The top layout mirrored: 80 x 80 with a 30 x 30 picture and bottom 10 gives a top inset of
    // 40 and a bottom inset of 10.
    button.setImageEdgeInsets(insets(s.h - (s.ih + bottom), (s.w - s.iw) / 2, bottom, (s.w - s.iw) / 2));
}

void setLeftImageSize(UIButton& button, CGSize size, float left, float gap)
{
    const auto s = sizesOf(button, size);
    // A 120 x 40 button with a 20 x 20 picture and left 10 gets 10, 10, 10, 90, which leaves 20 x
    // 20.
    button.setImageEdgeInsets(insets((s.h - s.ih) / 2, left, (s.h - s.ih) / 2, s.w - s.iw - left));
    button.setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    // The picture's width is not in the sum because the title already starts after the picture;
    // left 10 and gap 5 move it by 15.
    button.setTitleEdgeInsets(insets(0, left + gap, 0, -7));
}

void setRightImageSize(UIButton& button, CGSize size, float right, float gap)
{
    const auto s = sizesOf(button, size);
    button.setImageEdgeInsets(insets((s.h - s.ih) / 2, s.w - s.iw - right, (s.h - s.ih) / 2, right));
    // The right inset keeps room for picture, margin and gap: 20 + 10 + 5 = 35. The negative left
    // inset makes up for the picture's usual place before the title.
    button.setTitleEdgeInsets(insets(0, -(s.iw + right - 7), 0, s.iw + right + gap));
    button.setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
}

void setTitle(UIButton& button, const std::string& title)
{
    // States outside this list fall back to the normal title in UIKit.
    for (auto state : {UIControlStateNormal, UIControlStateHighlighted, UIControlStateSelected})
        button.setTitle(title, state);
}

void setTitleFont(UIButton& button, const UIFont& font)
{
    button.titleLabel()->setFont(font);
}

void setNMImage(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
                std::shared_ptr<UIImage> selected)
{
    // A null leaves the state's earlier picture in place, so one state can be changed alone.
    if (normal)
        button.setImage(std::move(normal), UIControlStateNormal);
    if (highlighted)
        button.setImage(std::move(highlighted), UIControlStateHighlighted);
    if (selected)
        button.setImage(std::move(selected), UIControlStateSelected);
}

void setBGNMImage(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
                  std::shared_ptr<UIImage> selected)
{
    button.setBackgroundImage(std::move(normal), UIControlStateNormal);
    button.setBackgroundImage(std::move(highlighted), UIControlStateHighlighted);
    button.setBackgroundImage(std::move(selected), UIControlStateSelected);
}

void setTitleNMColor(UIButton& button, std::optional<UIColor> normal, std::optional<UIColor> highlighted,
                     std::optional<UIColor> selected)
{
    if (normal)
        button.setTitleColor(*normal, UIControlStateNormal);
    if (highlighted)
        button.setTitleColor(*highlighted, UIControlStateHighlighted);
    if (selected)
        button.setTitleColor(*selected, UIControlStateSelected);
}

} // namespace UIButtonImageTitleStyle
