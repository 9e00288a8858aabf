#pragma once

#include "ui/PlaceholderViewController.h"

// The points screen; a placeholder until its own subsystem builds it.
class IntegralViewController : public PlaceholderViewController {
public:
    static std::shared_ptr<IntegralViewController> create() { return std::make_shared<IntegralViewController>(); }
    IntegralViewController();
    const char* typeName() const override { return "IntegralViewController"; }
};
