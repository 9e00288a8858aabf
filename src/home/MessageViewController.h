#pragma once

#include "app/PlaceholderViewController.h"

// The messages screen (tab 3); a placeholder until its own subsystem builds it.
class MessageViewController : public PlaceholderViewController {
public:
    MessageViewController();
    const char* typeName() const override { return "MessageViewController"; }
};
