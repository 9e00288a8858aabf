#pragma once

#include "JSContext.h"
#include "internal/web/PageLimits.h"
#include "internal/web/WebPage.h"

#include <chrono>

// The web view's wall-clock budgets of pages and PDFs set past any load while the object lives, for
// a test of what a page shows rather than of the budgets: a page is then bounded by its renderer's
// processor time, which the system counts however busy the machine is. The application's own come
// back after.
class PageBudgetsPastAnyLoad {
public:
    static constexpr double kSeconds = 120;
    PageBudgetsPastAnyLoad() { WebPage::setTimeBudgets(kSeconds, kSeconds); }
    ~PageBudgetsPastAnyLoad() { WebPage::setTimeBudgets(PageLimits::kFirstDrawSeconds, PageLimits::kFrameSeconds); }
    PageBudgetsPastAnyLoad(const PageBudgetsPastAnyLoad&) = delete;
    PageBudgetsPastAnyLoad& operator=(const PageBudgetsPastAnyLoad&) = delete;
};

// The same for page scripts (a script renderer's start and each evaluation), for a test of what a
// page's scripts do rather than of their budgets.
class ScriptBudgetsPastAnyLoad {
public:
    ScriptBudgetsPastAnyLoad()
    {
        const std::chrono::milliseconds pastAnyLoad{static_cast<long>(PageBudgetsPastAnyLoad::kSeconds * 1000)};
        JSContext::setTimeBudgets(pastAnyLoad, pastAnyLoad);
    }
    // The tests' start budget stays past any load (see TestMain).
    ~ScriptBudgetsPastAnyLoad() { JSContext::setTimeBudgets(JSContext::kScriptTimeBudget, std::chrono::minutes(2)); }
    ScriptBudgetsPastAnyLoad(const ScriptBudgetsPastAnyLoad&) = delete;
    ScriptBudgetsPastAnyLoad& operator=(const ScriptBudgetsPastAnyLoad&) = delete;
};
