/*
 * Declares a table card that keeps a copy of one person and reports taps to its user.
 */
#pragma once

#include "UITableViewCell.h"
#include "orderform/InsuredModel.h"

#include <functional>
#include <memory>

class UIButton;
class UILabel;

// An insured person whose policy exists: the selection mark, name, policy number and price, and the
// buttons "查看保单" and "退保".
class OrderInsuranCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "OrderinsCell";
    // Cells come from here: the constructor alone leaves the subviews null, and setModel
    // dereferences them.
    static std::shared_ptr<OrderInsuranCell> create();
    OrderInsuranCell(UITableViewCellStyle style, std::string reuseIdentifier);

    const InsuredModel& model() const { return m_model; }
    void setModel(const InsuredModel& model);
    // Set all three again whenever the cell is filled for another row, or a reused cell would act
    // on the row it showed before.
    std::function<void(bool selected)> selectBlock;
    std::function<void()> surrenderBlock;
    std::function<void()> checkBlock;

    const std::shared_ptr<UIButton>& chooseBtn() const { return m_chooseBtn; }
    const std::shared_ptr<UILabel>& nameLab() const { return m_nameLab; }
    const std::shared_ptr<UILabel>& orderLab() const { return m_orderLab; }
    const std::shared_ptr<UILabel>& priceLabe() const { return m_priceLabe; }

private:
    void setupUI();
    void chooseClicked();
    void surrenderClicked();
    void checkClicked();

    // Its isShow follows taps on the mark.
    InsuredModel m_model;
    std::shared_ptr<UIButton> m_chooseBtn;
    std::shared_ptr<UILabel> m_nameLab;
    std::shared_ptr<UILabel> m_orderLab;
    std::shared_ptr<UILabel> m_priceLabe;
};
