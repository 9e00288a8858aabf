#pragma once

#include "usercenter/BaseEditTableViewCell.h"
#include "usercenter/CommonVisitorInfoModel.h"

#include <memory>

class UIButton;
class UIImageView;
class UILabel;

// Told that a traveller row's edit button was tapped.
class CommonVisitorTableViewCellDelegate : public BaseEditTableViewCellDelegate {
public:
    virtual void editVisitorInfoAtIndexPath(const NSIndexPath& indexPath) { (void)indexPath; }
};

// A frequent traveller in the common information list: avatar, name, certificate (an identity
// number masked but for its last five characters) and an edit button.
class CommonVisitorTableViewCell : public BaseEditTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "kVisitorTableViewCellIdentifier";

    CommonVisitorTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setVisitor(const CommonVisitorInfoModel& visitor);
    void setHeight(double height);
    void setVisitorDelegate(std::weak_ptr<CommonVisitorTableViewCellDelegate> delegate);

    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& cardLabel() const { return m_cardLabel; }
    const std::shared_ptr<UIButton>& editButton() const { return m_editButton; }

private:
    std::weak_ptr<CommonVisitorTableViewCellDelegate> m_visitorDelegate;
    std::shared_ptr<UIImageView> m_profileImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_cardLabel;
    std::shared_ptr<UIButton> m_editButton;
    std::shared_ptr<UIView> m_lineView;
};
