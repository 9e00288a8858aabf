#include "flights/TripOrderViewController.h"

TripOrderViewController::TripOrderViewController() : PlaceholderViewController("我的行程") {}

std::shared_ptr<TripOrderViewController> TripOrderViewController::create(PaymentOutcome outcome)
{
    auto list = std::make_shared<TripOrderViewController>();
    list->isPaid = outcome.paid;
    return list;
}

void TripOrderViewController::viewDidAppear(bool animated)
{
    PlaceholderViewController::viewDidAppear(animated);
    if (isPaid) {
        m_shownTab = 1;
    }
    refreshCaption();
}

std::string TripOrderViewController::caption() const
{
    return m_shownTab == 1 ? "已支付订单" : "全部订单";
}
