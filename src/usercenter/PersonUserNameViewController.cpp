/*
 * Lets the user edit a nickname and sends it to the server under the signed-in account. The name
 * given to create fills the field once the view loads. Saving checks the text, then the account,
 * and sends the request; its answer leads to saved, which tells the delegate and pops the screen.
 */
#include "usercenter/PersonUserNameViewController.h"

#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "common/NXText.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"
#include "usercenter/UserInfoCore.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<PersonUserNameViewController> PersonUserNameViewController::create(const std::string& username)
{
    auto editor = std::make_shared<PersonUserNameViewController>();
    // Must be set before the view loads, as viewDidLoad copies it into the field.
    editor->m_username = username;
    return editor;
}

NavigationBarStyle PersonUserNameViewController::navigationBarStyle() const
{
    return NavigationBarStyle::opaque(Palette::loginBlue());
}

void PersonUserNameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle("更改昵称");
    view()->setBackgroundColor(Palette::separatorGrey());
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithTitle(
        "确定", UIBarButtonItemStyle::Done, weakAction(this, &PersonUserNameViewController::save)));
    const double W = DesignSpace::screenWidth();
    const double rowHeight = y(40);
    auto row = UIView::create(CGRectMake(0, 0, W, rowHeight));
    row->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(row);
    const double clearSide = 20;
    // The width leaves a gap of x(10) before the clear button. With W = 320 and x unscaled, the
    // field runs from 19 to 271 and the button from 281 to 301, 19 short of the edge.
    m_nameField = PYLTextField::create(CGRectMake(x(19), 0, W - x(19) * 2 - clearSide - x(10), rowHeight));
    m_nameField->setLimitCount(15);
    m_nameField->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    m_nameField->setTextColor(Palette::textMain());
    m_nameField->setPlaceholder("请输入昵称");
    m_nameField->setText(m_username);
    row->addSubview(m_nameField);
    auto clear = UIButton::create(CGRectMake(W - x(19) - clearSide, (rowHeight - clearSide) / 2, clearSide, clearSide));
    clear->setImage(UIImage::imageNamed("userCenter_deleteBtn"), UIControlStateNormal);
    clear->addTarget(weakAction(this, &PersonUserNameViewController::clearName), UIControlEventTouchUpInside);
    row->addSubview(clear);
}

void PersonUserNameViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    addBackButton();
}

void PersonUserNameViewController::clearName()
{
    view()->endEditing(true);
    m_nameField->setText("");
}

void PersonUserNameViewController::save()
{
    // Editing ends before the text is read, and the blank check comes before the account check, so
    // a blank name is refused without looking at the account.
    view()->endEditing(true);
    const std::string name = m_nameField->text();
    if (NXText::isBlankString(name))
        return promptMessage("昵称不能为空");
    const auto user = AccountManager::signedInUser();
    if (!user)
        return promptMessage("请先登录");
    // The name is bound to the callback, so saved reports the text that was sent even if the field
    // has changed by then.
    UserInfoCore::uploadDetailWithUserId(user->userId.value_or(""), user->userRole(), name, UserInfoCore::kNickname,
                                         answer<Done>(weakAction(this, &PersonUserNameViewController::saved, name)));
}

void PersonUserNameViewController::saved(const std::string& name)
{
    // The locked pointer keeps the delegate alive during the call. Without a delegate the method
    // returns early and the screen stays open.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    delegate->personUserNameViewController(this, name);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
