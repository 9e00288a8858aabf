#pragma once

#include "app/PlaceholderViewController.h"

// The Guarantee tab (tab 1); a placeholder until its own subsystem builds it.
class GuaranteeTableViewController : public PlaceholderViewController {
public:
    GuaranteeTableViewController();
    const char* typeName() const override { return "GuaranteeTableViewController"; }
};
