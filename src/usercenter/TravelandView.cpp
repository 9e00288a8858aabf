/*
 * Builds one tappable line of the order row in two steps: the factory first constructs the bare
 * button, then has setupUI add the label and hairline to it.
 */
#include "usercenter/TravelandView.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<TravelandView> TravelandView::initWithFrame(CGRect frame)
{
    auto line = std::make_shared<TravelandView>(frame);
    line->setupUI();
    return line;
}

TravelandView::TravelandView(CGRect frame) : UIButton(UIButtonType::Custom, frame) {}

void TravelandView::setupUI()
{
    m_label = UILabel::create(CGRectMake(x(50), y(15), x(200), y(15)));
    m_label->setTextColor(Palette::textMain());
    m_label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(13)));
    addSubview(m_label);
    // Starts half a point above the line's own top edge, so it marks the border with what lies
    // above.
    auto hairline = UIView::create(CGRectMake(0, -0.5, DesignSpace::screenWidth(), 0.5));
    hairline->setBackgroundColor(Palette::hairlineGrey());
    addSubview(hairline);
}
