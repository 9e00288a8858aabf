#pragma once

#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIGeometry.h"

#include <memory>

class UILabel;

// Labels in the application's style, with font sizes in design units (scaled with the width).
namespace UILabelCustom {

// Left-aligned label with the frame, colour and system font of floor(size * W / 375), any number of lines.
std::shared_ptr<UILabel> createLabelWithFrame(CGRect frame, const UIColor& textColor, long fontSize);
std::shared_ptr<UILabel> createLabelWithFrame(CGRect frame, const UIColor& textColor, NSTextAlignment alignment,
                                              long fontSize);
// Turns the label's current text into attributed text with a line spacing of floor(n * H / 667)
// and sizes the label to fit. Set the text first.
void setLabelLineSpacing(UILabel& label, long lineSpacing);

} // namespace UILabelCustom
