#pragma once

#include "app/PlaceholderViewController.h"

// The user centre (tab 4); a placeholder until its own subsystem builds it.
class UserCenterViewController : public PlaceholderViewController {
public:
    UserCenterViewController();
    const char* typeName() const override { return "UserCenterViewController"; }
};
