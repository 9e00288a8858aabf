/*
 * Builds a form row once, in the constructor, and places its parts in layoutSubviews. Horizontal
 * positions come from the screen's width and vertical ones from the row's own height, so the row
 * is meant to span the screen.
 */
#include "ui/EditingPassengersInfoView.h"

#include "UIFont.h"
#include "UILabel.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<EditingPassengersInfoView> EditingPassengersInfoView::create(CGRect frame)
{
    return std::make_shared<EditingPassengersInfoView>(frame);
}

EditingPassengersInfoView::EditingPassengersInfoView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    setupUI();
}

void EditingPassengersInfoView::setupUI()
{
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    m_title = UILabel::create();
    m_title->setTextColor(Palette::textMain());
    m_title->setFont(font);
    addSubview(m_title);
    // The zero frame is temporary: layoutSubviews sets the real one.
    m_textField = PYLTextField::create(CGRectZero);
    m_textField->setTextColor(Palette::textMain());
    m_textField->setTextAlignment(NSTextAlignment::Right);
    m_textField->setFont(font);
    addSubview(m_textField);
    m_line = UIView::create();
    m_line->setBackgroundColor(Palette::separatorGrey());
    addSubview(m_line);
    setNeedsLayout();
}

void EditingPassengersInfoView::layoutSubviews()
{
    const double W = DesignSpace::screenWidth();
    const double h = bounds().size.height;
    // Centres the text band: on a 667-point-high screen, a row 44 high gives (44 - 18) / 2 = 13.
    const double titleY = (h - y(18)) / 2;
    m_title->setFrame(CGRectMake(x(19), titleY, x(81), y(18)));
    // On a 375-point-wide screen the field runs from 109 to 339, clear of the title's end at 100.
    m_textField->setFrame(CGRectMake(W - x(230) - x(36), titleY, x(230), y(18)));
    m_line->setFrame(CGRectMake(0, h - 0.5, W, 0.5));
}
