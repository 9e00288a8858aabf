#pragma once

#include "internal/web/PageLimits.h"
#include "internal/web/WebPage.h"

// The web view's wall-clock budgets set past any load while the object lives, for a test of what a
// page shows rather than of the budgets: a page is then bounded by its renderer's processor time,
// which the system counts however busy the machine is. The application's own come back after.
class PageBudgetsPastAnyLoad {
public:
    static constexpr double kSeconds = 120;
    PageBudgetsPastAnyLoad() { WebPage::setTimeBudgets(kSeconds, kSeconds); }
    ~PageBudgetsPastAnyLoad() { WebPage::setTimeBudgets(PageLimits::kFirstDrawSeconds, PageLimits::kFrameSeconds); }
    PageBudgetsPastAnyLoad(const PageBudgetsPastAnyLoad&) = delete;
    PageBudgetsPastAnyLoad& operator=(const PageBudgetsPastAnyLoad&) = delete;
};
