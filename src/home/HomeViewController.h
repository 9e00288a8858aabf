#pragma once

#include "ui/PlaceholderViewController.h"

// The home screen (tab 0); a placeholder until its own subsystem builds it.
class HomeViewController : public PlaceholderViewController {
public:
    static std::shared_ptr<HomeViewController> create() { return std::make_shared<HomeViewController>(); }
    HomeViewController();
    const char* typeName() const override { return "HomeViewController"; }
};
