#pragma once

#include "usercenter/BaseEditTableViewCell.h"
#include "usercenter/CommonAddressModel.h"

#include <memory>

class UIButton;
class UIImageView;
class UILabel;

// Told that an address row's edit button was tapped.
class CommonAddressTableViewCellDelegate : public BaseEditTableViewCellDelegate {
public:
    virtual void editAddressAtIndexPath(const NSIndexPath& indexPath) { (void)indexPath; }
};

// A mailing address in a list: a location mark, the recipient, "手机号：…", "住址：…" (an absent
// part written as nothing) and an edit button.
class CommonAddressTableViewCell : public BaseEditTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "kAddressTableViewCellIdentifier";

    CommonAddressTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setAddress(const CommonAddressModel& address);
    void setHeight(double height);
    void setAddressDelegate(std::weak_ptr<CommonAddressTableViewCellDelegate> delegate);

    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& phoneNumberLabel() const { return m_phoneNumberLabel; }
    const std::shared_ptr<UILabel>& addressLabel() const { return m_addressLabel; }
    const std::shared_ptr<UIButton>& editButton() const { return m_editButton; }

private:
    std::weak_ptr<CommonAddressTableViewCellDelegate> m_addressDelegate;
    std::shared_ptr<UIImageView> m_leftImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_phoneNumberLabel;
    std::shared_ptr<UILabel> m_addressLabel;
    std::shared_ptr<UIButton> m_editButton;
    std::shared_ptr<UIView> m_lineView;
};
