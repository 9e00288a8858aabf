/*
 * Builds one form row in code and ties its button to a countdown. A tap on the button passes
 * through the guards in sendMessageBtnDidClick, sends the code request and starts the countdown,
 * whose two callbacks restyle the button and ask the row for a new layout. Text typed in the field
 * leaves through the weak delegate when editing ends. Instances should come from create, because
 * the constructor alone leaves the subviews null and layoutSubviews uses them unchecked.
 */
#include "accounts/ValidationMessageTableViewCell.h"

#include "UIFont.h"
#include "UILabel.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "accounts/RegisterCore.h"
#include "accounts/ValidationButton.h"
#include "common/AccountManager.h"
#include "ui/DesignSpace.h"

#include "QuartzCore/CALayer.h"
#include "ui/Palette.h"

#include <cmath>
#include <cstdio>

using DesignSpace::x;

namespace {

const UIColor kButtonBlue = Palette::loginBlue();

std::string countTitle(long seconds)
{
    // The precision of 0 prints no decimals, so 60 gives "60s后重新获取". snprintf cuts off what does
    // not fit the buffer.
    char title[32];
    std::snprintf(title, sizeof title, "%.0fs后重新获取", static_cast<double>(seconds));
    return title;
}

} // namespace

std::shared_ptr<ValidationMessageTableViewCell>
ValidationMessageTableViewCell::create(UITableViewCellStyle style, const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<ValidationMessageTableViewCell>(style, reuseIdentifier);
    // Runs after make_shared because setupUI hands out weak references to the cell, and those need
    // a shared_ptr that already owns it.
    cell->setupUI();
    return cell;
}

ValidationMessageTableViewCell::ValidationMessageTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void ValidationMessageTableViewCell::setupUI()
{
    const UIFont font = UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14));
    m_nameLabel = UILabel::create();
    m_nameLabel->setText("验证码");
    m_nameLabel->setTextAlignment(NSTextAlignment::Left);
    m_nameLabel->setTextColor(Palette::textMain());
    m_nameLabel->setFont(font);
    contentView()->addSubview(m_nameLabel);

    m_inputTextField = UITextField::create();
    m_inputTextField->setFont(font);
    // The cell is the field's delegate, which is how the end of editing reaches
    // textFieldDidEndEditing below.
    m_inputTextField->setDelegate(weakSelf(this));
    contentView()->addSubview(m_inputTextField);

    m_sendMessageBtn = ValidationButton::create();
    m_sendMessageBtn->setTitle("获取验证码", UIControlStateNormal);
    m_sendMessageBtn->setTitleColor(Palette::separatorGrey(), UIControlStateNormal);
    m_sendMessageBtn->setBackgroundColor(kButtonBlue);
    m_sendMessageBtn->layer()->setCornerRadius(4);
    m_sendMessageBtn->titleLabel()->setFont(font);
    m_sendMessageBtn->sizeToFit();
    m_sendMessageBtn->addTarget(weakAction(this, &ValidationMessageTableViewCell::sendMessageBtnDidClick),
                                UIControlEventTouchUpInside);
    contentView()->addSubview(m_sendMessageBtn);

    // The row's look: the full count at the tap, no step fired at once, usable again at 0.
    CodeCountdown::Look look;
    look.firesAtOnce = false;
    look.showsZero = false;
    auto weak = weakSelf(this);
    // The look is stored in m_countdown, a member of the cell, so capturing a strong pointer here
    // would make the cell keep itself alive.
    look.counting = [weak](UIButton& button, long seconds) {
        button.setBackgroundColor(UIColor::grayColor());
        // This title belongs to the disabled state and shows only while the button is disabled;
        // the normal title stays untouched beneath it.
        button.setTitle(countTitle(seconds), UIControlStateDisabled);
        button.sizeToFit();
        if (auto self = weak.lock())
            self->setNeedsLayout();
    };
    look.idle = [weak](UIButton& button) {
        button.setEnabled(true);
        button.setTitle("获取验证码", UIControlStateNormal);
        button.setBackgroundColor(kButtonBlue);
        // The two titles differ in width, so the button is resized here and the layout pass then
        // moves it back against the right margin.
        button.sizeToFit();
        if (auto self = weak.lock())
            self->setNeedsLayout();
    };
    m_countdown.setLook(std::move(look));
    m_countdown.setButton(m_sendMessageBtn);
}

void ValidationMessageTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const CGRect bounds = contentView()->bounds();
    m_nameLabel->sizeToFit();
    CGRect caption = m_nameLabel->frame();
    // Centres the caption vertically and rounds down to whole points: a row 44 high with a caption
    // 17 high gives 13, not 13.5.
    caption.origin = {x(15), std::floor((bounds.size.height - caption.size.height) / 2)};
    m_nameLabel->setFrame(caption);
    m_inputTextField->setFrame(CGRectMake(CGRectGetMaxX(caption) + x(10), caption.origin.y,
                                          DesignSpace::screenWidth() / 2, caption.size.height));
    m_sendMessageBtn->sizeToFit();
    CGRect button = m_sendMessageBtn->frame();
    // The origin is worked out from the button's current width, so the right edge stays x(15) from
    // the row's edge as the count changes the title.
    button.origin = {bounds.size.width - x(15) - button.size.width,
                     std::floor((bounds.size.height - button.size.height) / 2)};
    m_sendMessageBtn->setFrame(button);
}

void ValidationMessageTableViewCell::sendMessageBtnDidClick(UIButton*)
{
    if (emailOrPhone.empty() || !m_sendMessageBtn->isEnabled())
        return;
    // The request names the signed-in account; without one there is nobody to send a code to.
    const auto user = AccountManager::signedInUser();
    if (!user)
        return;
    const auto role = user->userRole();
    // Only a company account sends its own id, or an empty string if it has none; other roles send
    // an empty string.
    const std::string eid = role == UserRole::Company ? user->userId.value_or("") : std::string();
    // The cell shows the countdown only; what the server answers changes nothing on it.
    RegisterCore::getCheckCodeWithTelephone(emailOrPhone, CodePurpose::Registered, role, eid,
                                            [](const Expected<Done>&) {});
    // Starts right after the request is issued, without waiting for the reply, so a failed request
    // also runs the full count.
    m_countdown.start();
}

void ValidationMessageTableViewCell::textFieldDidEndEditing(UITextField* textField)
{
    // A null textField falls back to the row's own field. Without a living delegate the text goes
    // nowhere.
    if (auto target = delegate.lock())
        target->validationMessageTableViewCell(this, textField ? textField->text() : m_inputTextField->text());
}
