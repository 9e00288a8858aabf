/*
 * Builds one card line from two labels side by side, the title in a column of scaled fixed width
 * and the value in what is left of the frame.
 */
#include "orderform/InsuredView.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<InsuredView> InsuredView::create(CGRect frame, const std::string& title)
{
    auto line = std::make_shared<InsuredView>(frame);
    const double titleWidth = DesignSpace::x(130);
    // The cast drops the fraction, as `labelWithFrame` takes a whole size: 15.6 would become 15.
    const auto font = static_cast<long>(DesignSpace::fontSizeByHeight(14));
    line->m_titleLabel = labelWithFrame(CGRectMake(0, 0, titleWidth, frame.size.height), Palette::textMain(), font);
    line->m_titleLabel->setTextAlignment(NSTextAlignment::Right);
    line->m_titleLabel->setText(title);
    line->addSubview(line->m_titleLabel);
    // Starts where the title column ends, so the frame has to be wider than that column.
    line->m_descLabel = labelWithFrame(CGRectMake(titleWidth, 0, frame.size.width - titleWidth, frame.size.height),
                                       Palette::textMain(), font);
    line->addSubview(line->m_descLabel);
    return line;
}

// Leaves both labels null; `create` is what adds them.
InsuredView::InsuredView(CGRect frame) : UIView(frame) {}

std::shared_ptr<UILabel> InsuredView::labelWithFrame(CGRect frame, const UIColor& textColor, long font)
{
    auto label = UILabel::create(frame);
    label->setTextColor(textColor);
    label->setFont(UIFont::systemFontOfSize(static_cast<double>(font)));
    return label;
}
