#pragma once

#include <string>

class BindUserInfoViewController;

// Told the telephone number or e-mail address that the server bound.
class BindUserInfoViewControllerDelehate {
public:
    virtual ~BindUserInfoViewControllerDelehate() = default;
    virtual void bindUserInfoViewController(BindUserInfoViewController* screen, const std::string& emailOrPhone,
                                            bool isPhone)
    {
        (void)screen;
        (void)emailOrPhone;
        (void)isPhone;
    }
};
