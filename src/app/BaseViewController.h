#pragma once

#include "UIViewController.h"

// The base of the application's screens: back button, loading prompts, toasts and tab swipes.
class BaseViewController : public UIViewController {
public:
    const char* typeName() const override { return "BaseViewController"; }
};
