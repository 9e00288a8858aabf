/*
 * Lays out the bottom strip of an order row and reports taps on its action button. The row hands
 * in an order, a tab status and the delete mode through separate setters, each updating its own
 * part of the views. A tap sends the stored status and order to the delegate, which is held
 * weakly.
 */
#include "flights/TripOrderCellOperateView.h"

#include "UIButton.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<TripOrderCellOperateView> TripOrderCellOperateView::create(CGRect frame)
{
    // The constructor sets only the background; `setupUI` makes the label and buttons. A strip
    // made without this step would have null views, which the setters use unchecked.
    auto strip = std::make_shared<TripOrderCellOperateView>(frame);
    strip->setupUI();
    return strip;
}

TripOrderCellOperateView::TripOrderCellOperateView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
}

void TripOrderCellOperateView::setupUI()
{
    const double W = frame().size.width;
    const double h = frame().size.height;
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    m_priceLabel = ViewFactory::label(CGRectMake(x(27), (h - y(18)) / 2, x(130), y(18)),
                                      LabelStyle{font, Palette::priceRed(), NSTextAlignment::Left, 1});
    addSubview(m_priceLabel);
    ButtonStyle pay = ViewFactory::textButton("立即支付", UIColor::whiteColor(), 14);
    pay.font = font;
    pay.backgroundColor = Palette::themeBlue();
    pay.cornerRadius = 4;
    // Measured from the right edge: 85 wide with a gap of 10, both scaled, and centred in the
    // height.
    const CGRect payFrame = CGRectMake(W - x(10) - x(85), (h - y(35)) / 2, x(85), y(35));
    m_payButton = ViewFactory::button(payFrame, pay, weakAction(this, &TripOrderCellOperateView::payButtonDidClick));
    addSubview(m_payButton);
    ButtonStyle refund = ViewFactory::textButton("退票", Palette::textMain(), 14);
    refund.font = font;
    refund.cornerRadius = 4;
    m_refrundButton = ViewFactory::button(CGRectOffset(payFrame, -x(85) - x(10), 0), refund);
    m_refrundButton->layer()->setBorderWidth(0.5);
    m_refrundButton->layer()->setBorderColor(Palette::borderGrey());
    m_refrundButton->setHidden(true);
    addSubview(m_refrundButton);
    const double coverX = 180;
    // Takes its width from the refund button's frame, so that button must exist by now.
    m_coverView = UIView::create(CGRectMake(coverX, 1, W - m_refrundButton->frame().origin.x, y(49)));
    m_coverView->setBackgroundColor(UIColor::whiteColor());
    m_coverView->setHidden(true);
    // Added after the label and buttons, so it lies in front of them where they overlap.
    addSubview(m_coverView);
    auto line = UIView::create(CGRectMake(x(10), 0, W - x(20), 0.5));
    line->setBackgroundColor(Palette::separatorGrey());
    addSubview(line);
}

void TripOrderCellOperateView::setOrderModel(std::shared_ptr<TripOrderModel> order)
{
    m_orderModel = std::move(order);
    // Without an order only the "¥ " sign remains.
    m_priceLabel->setText("¥ " + (m_orderModel ? m_orderModel->totalprice.shortText() : std::string()));
}

void TripOrderCellOperateView::setOrderStatus(TripOrderStatus status)
{
    m_orderStatus = status;
    m_payButton->setHidden(status == TripOrderStatus::Refund);
    m_refrundButton->setHidden(true);
    // One button serves both actions, told apart by title; for the refunded tab it is hidden, so
    // its title does not show.
    m_payButton->setTitle(status == TripOrderStatus::Unpaid ? "立即支付" : "退票", UIControlStateNormal);
}

void TripOrderCellOperateView::setIsEditing(bool editing)
{
    m_coverView->setHidden(!editing);
    CGRect frame = m_priceLabel->frame();
    // Editing moves the price 10 scaled units to the right, and leaving it restores the position
    // set in `setupUI`.
    frame.origin.x = editing ? x(37) : x(27);
    m_priceLabel->setFrame(frame);
}

void TripOrderCellOperateView::payButtonDidClick()
{
    // Nothing is sent without an order or once the delegate is gone. The status sent is the one
    // set for the tab, not read from the order.
    if (!m_orderModel)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->statusButonDidClickWithStatus(m_orderStatus, m_orderModel);
}
