#pragma once

#include "app/PlaceholderViewController.h"

// The mall screen (tab 2); a placeholder until its own subsystem builds it.
class NewShopViewController : public PlaceholderViewController {
public:
    NewShopViewController();
    const char* typeName() const override { return "NewShopViewController"; }
};
