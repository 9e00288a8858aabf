/*
 * Creates labels, buttons and text fields and applies just the options that are given, leaving the
 * control's own defaults otherwise. The short label and text field forms forward to the longer
 * ones with an empty option, so the handling of absent values sits in one place.
 */
#include "ui/UITool.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITextField.h"
#include "ui/DesignSpace.h"

std::shared_ptr<UILabel> UITool::labelWithFrame(CGRect frame, std::optional<UIFont> font)
{
    // nullopt stands for no colour, so the label keeps its default.
    return labelWithFrame(frame, std::move(font), std::nullopt);
}

std::shared_ptr<UILabel> UITool::labelWithFrame(CGRect frame, std::optional<UIFont> font,
                                                std::optional<UIColor> textColor)
{
    auto label = UILabel::create(frame);
    if (font)
        label->setFont(*font);
    if (textColor)
        label->setTextColor(*textColor);
    return label;
}

std::shared_ptr<UIButton> UITool::buttonWithFrame(CGRect frame, const UIColor& backgroundColor)
{
    auto button = UIButton::create(frame);
    button->setBackgroundColor(backgroundColor);
    return button;
}

std::shared_ptr<UIButton> UITool::buttonWithFrame(CGRect frame, std::shared_ptr<UIImage> normalStateBackgroundImage)
{
    auto button = UIButton::create(frame);
    button->setBackgroundImage(std::move(normalStateBackgroundImage), UIControlStateNormal);
    return button;
}

std::shared_ptr<UIButton> UITool::buttonWithNormalStateBackgroundImageName(const std::string& imageName,
                                                                           UIControl::Action action)
{
    // No frame is set here, so the caller has to size and place the button.
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    const UIColor yellow = DesignSpace::RGB(255, 240, 0);
    button->setTitleColor(yellow, UIControlStateNormal);
    button->setTitleColor(yellow, UIControlStateHighlighted);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
    // An empty name skips the lookup and leaves the button without a background picture.
    if (!imageName.empty()) {
        // Looked up once and used for both states, so the background looks the same while pressed.
        auto image = UIImage::imageNamed(imageName);
        button->setBackgroundImage(image, UIControlStateNormal);
        button->setBackgroundImage(image, UIControlStateHighlighted);
    }
    // An empty action is not registered; the caller can still add a target later.
    if (action)
        button->addTarget(std::move(action), UIControlEventTouchUpInside);
    return button;
}

std::shared_ptr<UITextField> UITool::textFieldWithFrame(CGRect frame, const std::string& placeholder)
{
    // The empty weak_ptr counts as expired, so the longer form sets no delegate.
    return textFieldWithFrame(frame, placeholder, {});
}

std::shared_ptr<UITextField> UITool::textFieldWithFrame(CGRect frame, const std::string& placeholder,
                                                        std::weak_ptr<UITextFieldDelegate> delegate)
{
    auto field = UITextField::create(frame);
    if (!placeholder.empty())
        field->setPlaceholder(placeholder);
    // This also skips a delegate that has already been destroyed, not just one that was never
    // given.
    if (!delegate.expired())
        field->setDelegate(std::move(delegate));
    return field;
}
