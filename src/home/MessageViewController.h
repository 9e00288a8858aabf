#pragma once

#include "ui/PlaceholderViewController.h"

// The messages screen (tab 3); a placeholder until its own subsystem builds it.
class MessageViewController : public PlaceholderViewController {
public:
    static std::shared_ptr<MessageViewController> create() { return std::make_shared<MessageViewController>(); }
    MessageViewController();
    const char* typeName() const override { return "MessageViewController"; }
};
