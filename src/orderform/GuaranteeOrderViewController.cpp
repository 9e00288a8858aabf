#include "orderform/GuaranteeOrderViewController.h"

GuaranteeOrderViewController::GuaranteeOrderViewController(long orderType)
    : PlaceholderViewController("填写订单"), m_orderType(orderType)
{
}

std::string GuaranteeOrderViewController::caption() const
{
    if (!m_insuranceModel)
        return PlaceholderViewController::caption();
    return m_insuranceModel->productname.value_or("") + "（方案 " + m_planId + "）";
}
