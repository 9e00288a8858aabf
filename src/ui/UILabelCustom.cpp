/*
 * Makes multi-line labels with scaled fonts and can afterwards spread their lines. Spacing is
 * applied to the text the label holds at that moment.
 */
#include "ui/UILabelCustom.h"

#include "NSAttributedString.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"

namespace UILabelCustom {

std::shared_ptr<UILabel> createLabelWithFrame(CGRect frame, const UIColor& textColor, long fontSize)
{
    return createLabelWithFrame(frame, textColor, NSTextAlignment::Left, fontSize);
}

std::shared_ptr<UILabel> createLabelWithFrame(CGRect frame, const UIColor& textColor, NSTextAlignment alignment,
                                              long fontSize)
{
    auto label = UILabel::create(frame);
    label->setTextColor(textColor);
    // In UIKit 0 means no limit on the number of lines.
    label->setNumberOfLines(0);
    label->setTextAlignment(alignment);
    label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(static_cast<double>(fontSize))));
    return label;
}

void setLabelLineSpacing(UILabel& label, long lineSpacing)
{
    NSParagraphStyle style;
    // Spacing scales with the screen height, unlike the font: 8 on a 736-point-high screen is
    // 8.83, so 8.
    style.lineSpacing = DesignSpace::y(static_cast<double>(lineSpacing));
    NSAttributes attributes;
    attributes.paragraphStyle = style;
    label.setAttributedText(NSAttributedString(label.text(), attributes));
    // Replaces the size given at creation with the one the spaced text needs.
    label.sizeToFit();
}

} // namespace UILabelCustom
