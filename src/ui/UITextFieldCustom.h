#pragma once

#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>
#include <string>

class UITextField;

// Text fields with a system font of a size in points (not scaled) and a colour.
namespace UITextFieldCustom {

std::shared_ptr<UITextField> creatTextFieldWithFrame(CGRect frame, double fontSize, const UIColor& textColor,
                                                     NSTextAlignment alignment = NSTextAlignment::Left);
// The same with a placeholder drawn in its own colour.
std::shared_ptr<UITextField> creatTextFieldWithFrame(CGRect frame, double fontSize, const UIColor& textColor,
                                                     const std::string& placeholder, const UIColor& placeholderColor,
                                                     NSTextAlignment alignment = NSTextAlignment::Left);

} // namespace UITextFieldCustom
