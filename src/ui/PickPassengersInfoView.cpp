/*
 * Builds one form row from two labels, an arrow and a line, and reports taps on it. The
 * constructor creates the subviews without frames, and layoutSubviews places them from the row's
 * height and the screen's width. The tap passes the row itself to the delegate, so one delegate
 * can serve several rows and tell them apart.
 */
#include "ui/PickPassengersInfoView.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<PickPassengersInfoView> PickPassengersInfoView::create(CGRect frame)
{
    auto row = std::make_shared<PickPassengersInfoView>(frame);
    // The recognizer is added here and not in the constructor, so a row made without create() does
    // not react to taps.
    row->addGestureRecognizer(
        UITapGestureRecognizer::create(weakAction(row.get(), &PickPassengersInfoView::tapGesture)));
    return row;
}

PickPassengersInfoView::PickPassengersInfoView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    setupUI();
}

void PickPassengersInfoView::setupUI()
{
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSize(14));
    m_title = UILabel::create();
    m_title->setTextColor(Palette::textMain());
    m_title->setFont(font);
    addSubview(m_title);
    m_contentLabel = UILabel::create();
    m_contentLabel->setTextColor(Palette::themeBlue());
    m_contentLabel->setTextAlignment(NSTextAlignment::Right);
    m_contentLabel->setFont(font);
    addSubview(m_contentLabel);
    m_arrowImage = UIImageView::createWithImage(UIImage::imageNamed("userCenter_rightIcon"));
    addSubview(m_arrowImage);
    m_line = UIView::create();
    m_line->setBackgroundColor(Palette::separatorGrey());
    addSubview(m_line);
    setNeedsLayout();
}

void PickPassengersInfoView::layoutSubviews()
{
    const double W = DesignSpace::screenWidth();
    const double h = bounds().size.height;
    const double titleY = (h - y(18)) / 2;
    m_title->setFrame(CGRectMake(x(19), titleY, x(81), y(18)));
    // Placed before the value label, whose frame is counted back from the arrow. At scale 1 and
    // width 375 the arrow starts at 375 - 7 - 19 = 349 and the value runs from 109 to 339, clear
    // of the title, which ends at 100.
    m_arrowImage->setFrame(CGRectMake(W - x(7) - x(19), (h - y(12)) / 2, x(7), y(12)));
    m_contentLabel->setFrame(CGRectMake(m_arrowImage->frame().origin.x - x(230) - x(10), titleY, x(230), y(18)));
    m_line->setFrame(CGRectMake(0, h - 0.5, W, 0.5));
}

void PickPassengersInfoView::tapGesture(UIGestureRecognizer* recognizer)
{
    (void)recognizer;
    // The delegate is held weakly: if it is unset or gone, the tap does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->pickPassengersInfoView(this);
}
