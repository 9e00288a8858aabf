#pragma once

#include "accounts/CompanyRegistModel.h"

#include <functional>

class UINavigationController;

// What each company registration step after the first takes: the data the steps before it
// collected; where it hands its own data back once it is passed, so that going back and on again
// keeps them; and how the last step returns to the screen that opened the registration.
struct CompanyRegistStep {
    CompanyRegistModel model{};
    std::function<void(const CompanyRegistModel& model)> passed{};
    std::function<void(UINavigationController& navigation)> returnToOpener{};

    // Passes this step: hands its data back, and makes the input of the step after it, whose data go
    // back to `keep` once that one is passed.
    CompanyRegistStep pass(std::function<void(const CompanyRegistModel& model)> keep) const
    {
        if (passed)
            passed(model);
        return {.model = model, .passed = std::move(keep), .returnToOpener = returnToOpener};
    }
};
