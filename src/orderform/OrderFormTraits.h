#pragma once

#include "catalogue/InsuranceDetailModel.h"

#include <optional>
#include <string>
#include <vector>

// What the product's subtype codes and the chosen plans make of the order form, read once. A code
// counts when it stands anywhere in the subtype text ("1914" holds both 19 and 14).
struct OrderFormTraits {
    bool flight = false;           // "15": the start row is the departure day, the end row the flight number
    bool propertyRow = false;      // "4": the property section is shown
    bool propertyRequired = false; // "14"
    bool tourRows = false;         // "9": the tour route and group rows are shown
    bool tourRequired = false;     // "19"
    bool holderIsInsured = false;  // "20": the first insured person is the holder
    bool passportRequired = false; // "21"
    bool healthQuestions = false;  // "22"

    bool sameDayPurchase = false; // a chosen plan may start on the day of purchase
    bool startLocked = false;     // a chosen plan's start cannot be chosen
    // The length of a fixed period, from the first chosen plan whose first tier has one.
    std::optional<long> fixedDays;
    // The smallest minimum and greatest maximum day count of the chosen plans' tiers.
    long minDays = 10000;
    long maxDays = 0;

    static OrderFormTraits of(const std::optional<InsuranceDetailModel>& product, const std::string& planId);
    // The plans of the product whose id is `planId`, in list order.
    static std::vector<InsuranceDetailPlanModel*> chosenPlans(std::optional<InsuranceDetailModel>& product,
                                                              const std::string& planId);
    // A plan's fixed period: its first tier's day count when the tier's minimum equals its maximum.
    static std::optional<long> fixedPeriod(const InsuranceDetailPlanModel& plan);
};
