#pragma once

#include "UITableViewCell.h"
#include "UITextFieldDelegate.h"
#include "accounts/CodeCountdown.h"
#include "accounts/ValidationMessageTableViewCellDelegate.h"

#include <memory>
#include <string>

class UILabel;
class UITextField;
class ValidationButton;

// A table row for a signed-in user's forms: the caption "验证码", the code field and a get-code
// button that sends an SMS code to `emailOrPhone` (an existing account's number) and counts down
// 60 s ("60s后重新获取" ... "1s后重新获取") before it can be used again.
class ValidationMessageTableViewCell : public UITableViewCell, public UITextFieldDelegate {
public:
    static std::shared_ptr<ValidationMessageTableViewCell> create(UITableViewCellStyle style,
                                                                  const std::string& reuseIdentifier);
    ValidationMessageTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<ValidationMessageTableViewCellDelegate> delegate;
    // The telephone number the code goes to; set by the owner.
    std::string emailOrPhone;

    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UITextField>& inputTextField() const { return m_inputTextField; }
    const std::shared_ptr<ValidationButton>& sendMessageBtn() const { return m_sendMessageBtn; }
    double timeAccount() const { return static_cast<double>(m_countdown.count()); }
    bool isCountingDown() const { return m_countdown.isCountingDown(); }

    void sendMessageBtnDidClick(UIButton* sender);

    void layoutSubviews() override;
    // UITextFieldDelegate
    void textFieldDidEndEditing(UITextField* textField) override;

private:
    void setupUI();

    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UITextField> m_inputTextField;
    std::shared_ptr<ValidationButton> m_sendMessageBtn;
    CodeCountdown m_countdown;
};
