#pragma once

#include "app/PlaceholderViewController.h"

// The home screen (tab 0); a placeholder until its own subsystem builds it.
class HomeViewController : public PlaceholderViewController {
public:
    HomeViewController();
    const char* typeName() const override { return "HomeViewController"; }
};
