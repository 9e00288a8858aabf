#pragma once

#include "ui/PlaceholderViewController.h"

// The mall screen (tab 2); a placeholder until its own subsystem builds it.
class NewShopViewController : public PlaceholderViewController {
public:
    static std::shared_ptr<NewShopViewController> create() { return std::make_shared<NewShopViewController>(); }
    NewShopViewController();
    const char* typeName() const override { return "NewShopViewController"; }
};
