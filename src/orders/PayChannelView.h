#pragma once

#include "UIView.h"
#include "orders/payment/PaymentRequest.h"

#include <memory>

class PayChannelView;
class UIButton;

// Told which payment channel the person chose.
class PayChannelViewDelegate {
public:
    virtual ~PayChannelViewDelegate() = default;
    virtual void payChannelView(PayChannelView* view, PayChannel channel) = 0;
};

// The channel chooser: a "支付方式" header over a WeChat Pay row and an Alipay row.
class PayChannelView : public UIView {
public:
    static std::shared_ptr<PayChannelView> create(CGRect frame);
    explicit PayChannelView(CGRect frame);

    void setDelegate(std::weak_ptr<PayChannelViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Both rows take taps, or neither (while a payment runs).
    void setChannelsEnabled(bool enabled);
    void wechatPay();
    void alipayPay();

private:
    std::shared_ptr<UIButton> makeRow(double top, const char* icon, const char* title);

    std::weak_ptr<PayChannelViewDelegate> m_delegate;
    std::shared_ptr<UIButton> m_wechatRow;
    std::shared_ptr<UIButton> m_alipayRow;
};
