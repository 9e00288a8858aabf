/*
 * Makes labels, buttons and text fields from small style structs, and adjusts existing ones. The
 * makers create the control, then apply just the fields that were given, so an empty optional or
 * string leaves the control as it was made. Style helpers such as bodyLabel and textButton fill a
 * struct that the caller may still change before passing it on. The remaining functions work on a
 * finished control: line spacing, picture placement and the looks of its states.
 */
#include "ui/ViewFactory.h"

#include "NSAttributedString.h"
#include "NSLog.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITextField.h"
#include "ui/DesignSpace.h"

#include "QuartzCore/CALayer.h"

namespace ViewFactory {

UIFont font(double size)
{
    // By the width rule, 15 units on a 414-point screen give floor(16.56) = 16.
    return UIFont::systemFontOfSize(DesignSpace::fontSize(size));
}

LabelStyle bodyLabel(const UIColor& color, double size, NSTextAlignment alignment)
{
    // The values follow LabelStyle's declaration order, so reordering that struct changes what is
    // built here; the closing 0 is numberOfLines.
    return {font(size), color, alignment, 0};
}

ButtonStyle textButton(const std::string& title, const UIColor& color, double size)
{
    ButtonStyle style;
    style.title = title;
    style.titleColor = color;
    style.font = font(size);
    return style;
}

std::shared_ptr<UILabel> label(CGRect frame, const LabelStyle& style, const std::string& text)
{
    auto label = UILabel::create(frame);
    if (style.color)
        label->setTextColor(*style.color);
    if (style.numberOfLines != 1)
        label->setNumberOfLines(style.numberOfLines);
    // An explicit Left cannot be told from the struct's default, so in both cases the label keeps
    // the alignment it was created with.
    if (style.alignment != NSTextAlignment::Left)
        label->setTextAlignment(style.alignment);
    if (style.font)
        label->setFont(*style.font);
    if (!text.empty())
        label->setText(text);
    return label;
}

std::shared_ptr<UIBarButtonItem> backButtonItem(double width, UIControl::Action action)
{
    auto button = UIButton::create(CGRectMake(0, 0, width, 17));
    button->setImage(UIImage::imageNamed("air_back_book"), UIControlStateNormal);
    // The left and right insets cancel out, so the picture keeps its room and just shifts 10
    // points to the left.
    button->setImageEdgeInsets({0, -10, 0, 10});
    button->addTarget(std::move(action), UIControlEventTouchUpInside);
    return UIBarButtonItem::initWithCustomView(button);
}

std::shared_ptr<UIButton> button(CGRect frame, const ButtonStyle& style, UIControl::Action action)
{
    auto button = UIButton::create(frame);
    if (!style.title.empty())
        button->setTitle(style.title, UIControlStateNormal);
    if (style.titleColor)
        button->setTitleColor(*style.titleColor, UIControlStateNormal);
    if (style.highlightedTitleColor)
        button->setTitleColor(*style.highlightedTitleColor, UIControlStateHighlighted);
    if (style.disabledTitleColor)
        button->setTitleColor(*style.disabledTitleColor, UIControlStateDisabled);
    if (style.font)
        button->titleLabel()->setFont(*style.font);
    if (style.backgroundColor)
        button->setBackgroundColor(*style.backgroundColor);
    if (!style.backgroundImage.empty()) {
        auto image = UIImage::imageNamed(style.backgroundImage);
        button->setBackgroundImage(image, UIControlStateNormal);
        if (style.backgroundImageHighlighted)
            button->setBackgroundImage(image, UIControlStateHighlighted);
    }
    if (style.cornerRadius > 0)
        button->layer()->setCornerRadius(style.cornerRadius);
    // An empty action registers no target, which lets a caller make the button first and attach
    // its handler later.
    if (action)
        button->addTarget(std::move(action), UIControlEventTouchUpInside);
    return button;
}

std::shared_ptr<UITextField> textField(CGRect frame, const std::string& placeholder,
                                       std::weak_ptr<UITextFieldDelegate> delegate)
{
    auto field = UITextField::create(frame);
    if (!placeholder.empty())
        field->setPlaceholder(placeholder);
    // An expired pointer stands both for no delegate given and for one already destroyed; either
    // way the field's delegate is left alone.
    if (!delegate.expired())
        field->setDelegate(std::move(delegate));
    return field;
}

void setLineSpacing(UILabel& label, double lineSpacing)
{
    NSParagraphStyle style;
    style.lineSpacing = DesignSpace::y(lineSpacing);
    NSAttributes attributes;
    attributes.paragraphStyle = style;
    label.setAttributedText(NSAttributedString(label.text(), attributes));
    // Comes last because the fitted size depends on the spacing just applied.
    label.sizeToFit();
}

namespace {

// The inset arithmetic runs in single precision, as on the phone.
UIEdgeInsets viewFactoryInsets(float top, float left, float bottom, float right)
{
    return {top, left, bottom, right};
}

} // namespace

// Works by shrinking the button's box with insets until the room left for the picture is the
// picture's own size, at the wanted side. The insets are fixed numbers taken from the present
// frame, so a button that is resized later must be placed again.
void placeImage(UIButton& button, ButtonImagePlacement placement, CGSize size, float edge, float gap)
{
    const float w = static_cast<float>(button.frame().size.width);
    const float h = static_cast<float>(button.frame().size.height);
    const float iw = static_cast<float>(size.width);
    const float ih = static_cast<float>(size.height);
    switch (placement) {
    case ButtonImagePlacement::Top:
        if (!button.imageForState(UIControlStateNormal)) {
            NSLog("无图片");
            return;
        }
        // For a 100 by 60 button, a 20 by 20 picture and an edge of 5, the insets are top 5, left
        // 40, bottom 35 and right 40, which leaves 20 by 20.
        button.setImageEdgeInsets(viewFactoryInsets(edge, (w - iw) / 2, h - (ih + edge), (w - iw) / 2));
        // A button lays its title out to the right of the picture, so the negative left inset
        // takes back the picture's width; the top inset pushes the title below the picture.
        button.setTitleEdgeInsets(viewFactoryInsets(ih + edge, -iw, gap, 0));
        return;
    case ButtonImagePlacement::Bottom:
        button.setTitleEdgeInsets(viewFactoryInsets(gap, -iw, ih + edge, 0));
        // The mirror of Top: with the same numbers the top inset is 35 and the bottom one 5.
        button.setImageEdgeInsets(viewFactoryInsets(h - (ih + edge), (w - iw) / 2, edge, (w - iw) / 2));
        return;
    case ButtonImagePlacement::Left:
        // With w = 100, iw = 20 and an edge of 5, the left inset is 5 and the right one 75, which
        // leaves 20; equal top and bottom insets centre the picture vertically.
        button.setImageEdgeInsets(viewFactoryInsets((h - ih) / 2, edge, (h - ih) / 2, w - iw - edge));
        // Without this the content would be centred, and the title's start would shift with the
        // length of its text.
        button.setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
        button.setTitleEdgeInsets(viewFactoryInsets(0, edge + gap, 0, -7));
        return;
    case ButtonImagePlacement::Right:
        button.setImageEdgeInsets(viewFactoryInsets((h - ih) / 2, w - iw - edge, (h - ih) / 2, edge));
        // The right inset keeps the picture's strip free: a 20-point picture, an edge of 5 and a
        // gap of 4 reserve 29 points.
        button.setTitleEdgeInsets(viewFactoryInsets(0, -(iw + edge - 7), 0, iw + edge + gap));
        button.setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
        return;
    }
}

void setImages(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
               std::shared_ptr<UIImage> selected)
{
    // A state whose picture is null keeps the picture it already has.
    if (normal)
        button.setImage(std::move(normal), UIControlStateNormal);
    if (highlighted)
        button.setImage(std::move(highlighted), UIControlStateHighlighted);
    if (selected)
        button.setImage(std::move(selected), UIControlStateSelected);
}

void setBackgroundImages(UIButton& button, std::shared_ptr<UIImage> normal, std::shared_ptr<UIImage> highlighted,
                         std::shared_ptr<UIImage> selected)
{
    button.setBackgroundImage(std::move(normal), UIControlStateNormal);
    button.setBackgroundImage(std::move(highlighted), UIControlStateHighlighted);
    button.setBackgroundImage(std::move(selected), UIControlStateSelected);
}

void setTitleColors(UIButton& button, std::optional<UIColor> normal, std::optional<UIColor> highlighted,
                    std::optional<UIColor> selected)
{
    if (normal)
        button.setTitleColor(*normal, UIControlStateNormal);
    if (highlighted)
        button.setTitleColor(*highlighted, UIControlStateHighlighted);
    if (selected)
        button.setTitleColor(*selected, UIControlStateSelected);
}

} // namespace ViewFactory
