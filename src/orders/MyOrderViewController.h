#pragma once

#include "app/PlaceholderViewController.h"

// The insurance order list; a placeholder until its own subsystem builds it. When `isPaid` is true as the list
// appears, it switches to its paid tab and sets the flag back to false.
class MyOrderViewController : public PlaceholderViewController {
public:
    MyOrderViewController();
    void viewDidAppear(bool animated) override;
    const char* typeName() const override { return "MyOrderViewController"; }

    bool isPaid = false;
    // The tab shown: 0 the first, 1 the paid (second) one.
    long shownTab() const { return m_shownTab; }

protected:
    std::string caption() const override;

private:
    long m_shownTab = 0;
};
