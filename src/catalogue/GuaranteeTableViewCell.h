#pragma once

#include "UITableViewCell.h"
#include "catalogue/GuaranteeModel.h"

#include <memory>
#include <optional>

class InsuranceInfoView;

// A product list row: one product card and a separator line under it.
class GuaranteeTableViewCell : public UITableViewCell {
public:
    // The style is the cell's own; the parameter is there for the table's registered-class factory.
    GuaranteeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    void setModel(const GuaranteeModel& model);

    const std::optional<GuaranteeModel>& model() const { return m_model; }
    const std::shared_ptr<InsuranceInfoView>& insuranceInfoView() const { return m_insuranceInfoView; }
    const std::shared_ptr<UIView>& lineview() const { return m_lineview; }

private:
    std::optional<GuaranteeModel> m_model;
    std::shared_ptr<InsuranceInfoView> m_insuranceInfoView;
    std::shared_ptr<UIView> m_lineview;
};
