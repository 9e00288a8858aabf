#pragma once

#include "ui/BaseViewController.h"
#include "usercenter/PersonUserNameViewControllerDelegate.h"

#include <memory>
#include <string>

class PYLTextField;
class UIButton;

// "更改昵称": one field of at most 15 characters with a clear button; "确定" saves the nickname on
// the server (a blank one is refused) and, once it is saved, tells the delegate and closes.
class PersonUserNameViewController : public BaseViewController {
public:
    static std::shared_ptr<PersonUserNameViewController> create(const std::string& username);

    void setDelegate(std::weak_ptr<PersonUserNameViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

private:
    void save();
    void clearName();

    void saved(const std::string& name);

    std::string m_username;
    std::weak_ptr<PersonUserNameViewControllerDelegate> m_delegate;
    std::shared_ptr<PYLTextField> m_nameField;
};
