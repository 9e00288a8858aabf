#pragma once

#include "UITableViewCell.h"
#include "accounts/BlindAccountTableViewCellDelegate.h"

#include <memory>
#include <string>

class UILabel;
class UISwitch;

// One row of the social binding screen: the platform's name and a switch that is on while bound.
class BlindAccountTableViewCell : public UITableViewCell {
public:
    BlindAccountTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UISwitch>& swichBtn() const { return m_swichBtn; }
    long indexRow = 0;
    std::weak_ptr<BlindAccountTableViewCellDelegate> delegate;

    void setSwichBtnState(bool on);
    void swichAction(UISwitch* sender);

private:
    void setupSubviews();

    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UISwitch> m_swichBtn;
    bool m_wired = false;
};
