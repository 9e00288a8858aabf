#pragma once

#include "NSAttributedString.h"
#include "UIColor.h"

#include <string>

// A caption in one colour followed by its value in another ("订单金额：" grey, the amount red).
namespace TwoToneText {

NSAttributedString make(const std::string& caption, const UIColor& captionColor, const std::string& value,
                        const UIColor& valueColor);

} // namespace TwoToneText
