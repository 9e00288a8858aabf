/*
 * Builds a view split into two halves by a centre line and turns a tap into a left-or-right answer
 * for a delegate. initWithFrame makes the object and then runs setupUI, which creates the subviews
 * with empty frames; layoutSubviews gives them their real ones. Horizontal positions come from the
 * screen width, vertical ones mostly from the view's own height.
 */
#include "rewards/MyWalletTableHeaderView.h"

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<MyWalletTableHeaderView> MyWalletTableHeaderView::initWithFrame(CGRect frame)
{
    // setupUI runs after make_shared, not in the constructor, because weakAction needs an object
    // that a shared_ptr already owns. layoutSubviews uses the subviews unchecked, so it relies on
    // this step too.
    auto header = std::make_shared<MyWalletTableHeaderView>(frame);
    header->setupUI();
    return header;
}

MyWalletTableHeaderView::MyWalletTableHeaderView(CGRect frame) : UIView(frame) {}

void MyWalletTableHeaderView::setupUI()
{
    setBackgroundColor(UIColor::whiteColor());
    const LabelStyle caption{ViewFactory::font(15), Palette::textMain()};
    const LabelStyle figure{UIFont::systemFontOfSize(23), Palette::priceRed()};
    m_centerLine = UIView::create(CGRectZero);
    m_centerLine->setBackgroundColor(Palette::separatorGrey());
    addSubview(m_centerLine);
    m_balanceLabel = ViewFactory::label(CGRectZero, caption, "余额");
    addSubview(m_balanceLabel);
    m_balace = ViewFactory::label(CGRectZero, figure, "¥ 0");
    addSubview(m_balace);
    m_crowImageView = UIImageView::create(CGRectZero);
    m_crowImageView->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    addSubview(m_crowImageView);
    m_pointsLabel = ViewFactory::label(CGRectZero, caption, "积分");
    addSubview(m_pointsLabel);
    m_points = ViewFactory::label(CGRectZero, figure, "0");
    addSubview(m_points);
    m_crowImageView1 = UIImageView::create(CGRectZero);
    m_crowImageView1->setImage(UIImage::imageNamed("userCenter_rightIcon"));
    addSubview(m_crowImageView1);
    setUserInteractionEnabled(true);
    addGestureRecognizer(UITapGestureRecognizer::create(weakAction(this, &MyWalletTableHeaderView::viewTapGesture)));
}

void MyWalletTableHeaderView::layoutSubviews()
{
    const double W = DesignSpace::screenWidth();
    const double H = bounds().size.height;
    const double lineHeight = y(100);
    // On a screen 375 wide the line starts at (375 - 1) / 2 = 187 and ends at 188.
    m_centerLine->setFrame(CGRectMake((W - 1) / 2, (H - lineHeight) / 2, 1, lineHeight));
    m_balanceLabel->setFrame(CGRectMake(x(19), y(30), 80, y(19)));
    // Measured from the bottom edge, so the figure keeps a y(20) gap below it when the height
    // changes.
    m_balace->setFrame(CGRectMake(x(19), H - y(20) - y(34), x(150), y(34)));
    const double arrowTop = (H - y(10)) / 2;
    m_crowImageView->setFrame(CGRectMake(m_centerLine->frame().origin.x - x(38) - x(8), arrowTop, x(6), y(10)));
    const double pointsLeft = CGRectGetMaxX(m_centerLine->frame()) + x(19);
    m_pointsLabel->setFrame(CGRectMake(pointsLeft, y(30), 80, y(19)));
    m_points->setFrame(CGRectMake(pointsLeft, m_balace->frame().origin.y, x(150), y(34)));
    m_crowImageView1->setFrame(CGRectMake(W - x(38) - x(6), arrowTop, x(6), y(10)));
}

void MyWalletTableHeaderView::viewTapGesture(UIGestureRecognizer* recognizer)
{
    if (!recognizer)
        return;
    const CGPoint point = recognizer->locationInView(this);
    // The rectangle excludes its right edge: at width 375 a tap at 187 means balance and one at
    // 187.5 means points.
    const bool isBalance =
        CGRectContainsPoint(CGRectMake(0, 0, DesignSpace::screenWidth() / 2, bounds().size.height), point);
    // The weak pointer is locked for the length of the call; with no delegate left the tap is
    // dropped.
    if (auto delegate = m_headerDelegate.lock())
        delegate->myWalletTableHeaderView(this, isBalance);
}
