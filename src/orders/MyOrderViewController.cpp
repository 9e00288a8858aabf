#include "orders/MyOrderViewController.h"

MyOrderViewController::MyOrderViewController() : PlaceholderViewController("我的保单") {}

void MyOrderViewController::viewDidAppear(bool animated)
{
    PlaceholderViewController::viewDidAppear(animated);
    if (isPaid) {
        m_shownTab = 1;
        isPaid = false;
    }
    refreshCaption();
}

std::string MyOrderViewController::caption() const
{
    return m_shownTab == 1 ? "已支付订单" : "全部订单";
}
