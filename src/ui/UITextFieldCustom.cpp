/*
 * Makes text fields whose font size is used as given. The overload with a placeholder builds on
 * the plain one and then adds attributed text, so changes to the basic style belong in the plain
 * one.
 */
#include "ui/UITextFieldCustom.h"

#include "NSAttributedString.h"
#include "UIFont.h"
#include "UITextField.h"

namespace UITextFieldCustom {

std::shared_ptr<UITextField> creatTextFieldWithFrame(CGRect frame, double fontSize, const UIColor& textColor,
                                                     NSTextAlignment alignment)
{
    auto field = UITextField::create(frame);
    field->setFont(UIFont::systemFontOfSize(fontSize));
    field->setTextColor(textColor);
    field->setTextAlignment(alignment);
    return field;
}

std::shared_ptr<UITextField> creatTextFieldWithFrame(CGRect frame, double fontSize, const UIColor& textColor,
                                                     const std::string& placeholder, const UIColor& placeholderColor,
                                                     NSTextAlignment alignment)
{
    auto field = creatTextFieldWithFrame(frame, fontSize, textColor, alignment);
    NSAttributes attributes;
    attributes.foregroundColor = placeholderColor;
    // The placeholder carries its own attributes, so it is given the same font size as the typed
    // text to keep the two alike.
    attributes.font = UIFont::systemFontOfSize(fontSize);
    field->setAttributedPlaceholder(NSAttributedString(placeholder, attributes));
    return field;
}

} // namespace UITextFieldCustom
