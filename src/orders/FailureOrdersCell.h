#pragma once

#include "UITableViewCell.h"
#include "orderform/InsuredModel.h"

#include <memory>

class UILabel;

// An insured person without a policy in force: name, price, the state of the person's own policy and,
// under the line, whether it was surrendered or failed to be issued.
class FailureOrdersCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "FailureOrderinsCell";
    static std::shared_ptr<FailureOrdersCell> create();
    FailureOrdersCell(UITableViewCellStyle style, std::string reuseIdentifier);

    const InsuredModel& model() const { return m_model; }
    void setModel(const InsuredModel& model);
    const std::shared_ptr<UILabel>& nameLab() const { return m_nameLab; }
    const std::shared_ptr<UILabel>& priceLabe() const { return m_priceLabe; }
    const std::shared_ptr<UILabel>& failureLab() const { return m_failureLab; }

private:
    InsuredModel m_model;
    std::shared_ptr<UILabel> m_nameLab;
    std::shared_ptr<UILabel> m_priceLabe;
    std::shared_ptr<UILabel> m_stateLab;
    std::shared_ptr<UILabel> m_failureLab;
};
