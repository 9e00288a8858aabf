#pragma once

#include "flights/AirGuaranteeModel.h"

#include "UITableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;

// "出行保障": the insurance add-ons offered with the tickets. While a new order is filled each one
// can be declined or chosen again (its mark lives in the form's own list); on an existing order the
// row says which one was bought.
class AirTicketGuaranteeCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "airGuaranteecell";
    AirTicketGuaranteeCell(UITableViewCellStyle style, std::string reuseIdentifier);

    using Guarantees = std::shared_ptr<std::vector<AirGuaranteeModel>>;
    bool isEdit = false;
    std::function<void()> changeTotalPrice;

    void addGuaranteeViewWithGuaraArr(Guarantees guarantees);
    static double getCellHeightWithContactArr(const std::vector<AirGuaranteeModel>& guarantees);

private:
    void layoutAllSubViews();
    void changeGuaranteeBtnClick(UIButton* button);

    Guarantees m_guaranteeArr;
};
