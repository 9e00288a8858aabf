#include "catalogue/GuaranteeDetailViewController.h"

GuaranteeDetailViewController::GuaranteeDetailViewController() : PlaceholderViewController("保障详情") {}

void GuaranteeDetailViewController::setModel(const GuaranteeModel& model)
{
    m_model = model;
    refreshCaption();
}

std::string GuaranteeDetailViewController::caption() const
{
    if (!m_model)
        return PlaceholderViewController::caption();
    return m_model->productname.value_or("产品") + "（编号 " + m_model->ID.value_or("") + "）";
}
