#pragma once

#include "app/PlaceholderViewController.h"

// The points screen; a placeholder until its own subsystem builds it.
class IntegralViewController : public PlaceholderViewController {
public:
    IntegralViewController();
    const char* typeName() const override { return "IntegralViewController"; }
};
