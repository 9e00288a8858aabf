/*
 * Turns a tap on one of two channel rows into a single delegate call that names the channel. The
 * constructor lays out only the header and its line; create() then adds the rows and wires their
 * taps, so both steps are needed for a usable view. The view keeps no payment state: blocking
 * repeated taps is left to the caller of setChannelsEnabled().
 */
#include "orders/PayChannelView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

namespace {

constexpr double kHeaderHeight = 32;
constexpr double kChannelRowHeight = 60;

std::shared_ptr<UIView> separator(double top)
{
    auto line = UIView::create(CGRectMake(10, top, DesignSpace::screenWidth() - 20, 1));
    line->setBackgroundColor(Palette::separatorGrey().colorWithAlphaComponent(0.7));
    return line;
}

std::shared_ptr<UILabel> label(const char* text, CGRect frame)
{
    auto label = UILabel::create(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
    label->setTextColor(Palette::textMain());
    return label;
}

} // namespace

std::shared_ptr<PayChannelView> PayChannelView::create(CGRect frame)
{
    auto view = std::make_shared<PayChannelView>(frame);
    view->m_wechatRow = view->makeRow(kHeaderHeight + 1, "weixinpay_icon", "微信支付");
    // Wired here and not in the constructor, because a weak reference to the view can be had only
    // once a shared_ptr owns it.
    view->m_wechatRow->addTarget(weakAction(view.get(), &PayChannelView::wechatPay), UIControlEventTouchUpInside);
    view->addSubview(separator(kHeaderHeight + 1 + kChannelRowHeight));
    // Stacking from the top: header 0 to 32, line at 32, first row 33 to 93, line at 93, second
    // row from 94.
    view->m_alipayRow = view->makeRow(kHeaderHeight + 2 + kChannelRowHeight, "alipay_icon", "支付宝支付");
    view->m_alipayRow->addTarget(weakAction(view.get(), &PayChannelView::alipayPay), UIControlEventTouchUpInside);
    return view;
}

PayChannelView::PayChannelView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    auto header = label("支付方式", CGRectMake(10, 0, DesignSpace::screenWidth() - 20, kHeaderHeight));
    addSubview(header);
    addSubview(separator(kHeaderHeight));
}

std::shared_ptr<UIButton> PayChannelView::makeRow(double top, const char* icon, const char* title)
{
    const double W = DesignSpace::screenWidth();
    auto row = UIButton::create(CGRectMake(0, top, W, kChannelRowHeight));
    auto iconView = UIImageView::createWithImage(UIImage::imageNamed(icon));
    iconView->setFrame(CGRectMake(18, 10, 40, 40));
    // Hit testing passes over subviews with interaction off, so a touch on the icon, title or
    // arrow lands on the row button itself.
    iconView->setUserInteractionEnabled(false);
    row->addSubview(iconView);
    auto titleLabel = label(title, CGRectMake(18 + 40 + 13, 0, W / 2, kChannelRowHeight));
    titleLabel->setUserInteractionEnabled(false);
    row->addSubview(titleLabel);
    auto arrow = UIImageView::createWithImage(UIImage::imageNamed("guarantee_order_shrink"));
    arrow->setFrame(CGRectMake(W - 26, 25, 6, 10));
    arrow->setUserInteractionEnabled(false);
    row->addSubview(arrow);
    addSubview(row);
    return row;
}

void PayChannelView::setChannelsEnabled(bool enabled)
{
    // Both rows are dereferenced unchecked, so the view must come from create().
    m_wechatRow->setEnabled(enabled);
    m_alipayRow->setEnabled(enabled);
}

void PayChannelView::wechatPay()
{
    // The lock keeps the delegate alive during the call; once the delegate is gone, a tap does
    // nothing.
    if (auto delegate = m_delegate.lock())
        delegate->payChannelView(this, PayChannel::WeChatPay);
}

void PayChannelView::alipayPay()
{
    if (auto delegate = m_delegate.lock())
        delegate->payChannelView(this, PayChannel::Alipay);
}
