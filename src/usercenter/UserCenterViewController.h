#pragma once

#include "ui/PlaceholderViewController.h"

// The user centre (tab 4); a placeholder until its own subsystem builds it.
class UserCenterViewController : public PlaceholderViewController {
public:
    static std::shared_ptr<UserCenterViewController> create() { return std::make_shared<UserCenterViewController>(); }
    UserCenterViewController();
    const char* typeName() const override { return "UserCenterViewController"; }
};
