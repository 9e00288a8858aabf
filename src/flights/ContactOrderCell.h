#pragma once

#include "usercenter/CommonVisitorInfoModel.h"

#include "UITableViewCell.h"
#include "UITextFieldDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UITextField;

// The new booking's passengers and contact number: an add button while none is chosen, then one
// line per passenger with a remove button, "继续添加", and the contact field. Rebuilt from the list
// each time the form configures it.
class ContactOrderCell : public UITableViewCell, public UITextFieldDelegate {
public:
    static constexpr const char* kIdentifier = "addTicketcell";
    ContactOrderCell(UITableViewCellStyle style, std::string reuseIdentifier);

    std::function<void()> pushContactBlock;
    std::function<void(long index)> subContactBlock;
    std::function<void(const std::string& phone)> contactPhoneBlock;

    void addContactViewWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers);
    static double getCellHeightWithContactArr(const std::vector<CommonVisitorInfoModel>& passengers);
    const std::shared_ptr<UITextField>& contactField() const { return m_contactField; }

    // UITextFieldDelegate
    void textFieldDidEndEditing(UITextField* textField) override;
    bool textFieldShouldReturn(UITextField* textField) override;

private:
    void addContacteBtnClick();
    void deleteContacteBtnClick(UIButton* button);
    std::shared_ptr<UIView> createPhoneviewWithFrame(CGRect frame);

    std::shared_ptr<UITextField> m_contactField;
    std::shared_ptr<UIView> m_phoneView;
};
