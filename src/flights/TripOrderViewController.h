#pragma once

#include "ui/PlaceholderViewController.h"
#include "ui/ScreenRoutes.h"

// The ticket order list; a placeholder until its own subsystem builds it. When `isPaid` is true as the list
// appears, it switches to its second tab; the flag keeps its value.
class TripOrderViewController : public PlaceholderViewController {
public:
    static std::shared_ptr<TripOrderViewController> create(PaymentOutcome outcome = {});
    TripOrderViewController();
    void viewDidAppear(bool animated) override;
    const char* typeName() const override { return "TripOrderViewController"; }

    bool isPaid = false;
    // The tab shown: 0 the first, 1 the paid (second) one.
    long shownTab() const { return m_shownTab; }

protected:
    std::string caption() const override;

private:
    long m_shownTab = 0;
};
