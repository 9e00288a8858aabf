#pragma once

#include "catalogue/InsuranceDetailPlanModel.h"
#include "common/Money.h"
#include "orderform/InsuredModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The order form's arithmetic: day counts and ages from "yyyy-MM-dd" texts, the age rules of a
// plan, and the price from its day-range fee tiers, counted exactly.
class GuaranteeOrderPricing {
public:
    // Calendar days from start to end plus one: 1 for the same day, 0 for the day before. A text
    // that cannot be read counts as 1970-01-01.
    static long compareDays(const std::string& start, const std::string& end);
    // Whole years from `birth` to `date`; a birthday counts on the day itself. Texts without three
    // "-" parts give a negative age that no rule admits.
    static long compareYears(const std::string& birth, const std::string& date);

    // Whether the rule admits a person born on `birth` at the start `reference`. A blank maximum
    // becomes "9999999" in the rule itself.
    static bool ruleAdmits(InsuranceDetailPlanRuleModel& rule, const std::string& birth, const std::string& reference);
    // The first rule that admits the person, if any.
    static InsuranceDetailPlanRuleModel* admittingRule(std::vector<InsuranceDetailPlanRuleModel>& rules,
                                                       const std::string& birth, const std::string& reference);

    // Whether the plan's price is per day: the integer value of its first rule's periodType is not 0.
    static bool pricedPerDay(const InsuranceDetailPlanModel& plan);
    // The fee tier admitting `days` (the last such tier), if any.
    static const InsuranceDetailProductCostModel* tierFor(const InsuranceDetailPlanModel& plan, long days);

    struct Quote {
        // What the persons and copies cost for the period; nothing for a bad plan (a fee or ratio
        // that money cannot be, or a total beyond what money can be).
        std::optional<Money> price;
        bool tierAdmits = false; // a fee tier admits the period's day count
    };
    // The price of the period from `start` to `end` for the persons and copies: the admitting tier's
    // fee (the first tier's when none admits) times each admitted person's ratio, summed, times the
    // copies, times the days when the plan is priced per day, rounded once to the cent at the end,
    // half away from zero. Counted exactly in decimal units, never in binary fractions.
    static Quote quote(InsuranceDetailPlanModel& plan, const std::vector<std::shared_ptr<InsuredModel>>& persons,
                       long copies, const std::string& start, const std::string& end);
    // Whether every fee and ratio of the plan is an amount money can be: fees from 0 to the money
    // limit, ratios from 0 to 1000, with at most nine decimal places.
    static bool feesAndRatiosSound(const InsuranceDetailPlanModel& plan);

    // The date part of a date text that may carry a time ("2027-01-16 00:00:00" gives "2027-01-16").
    static std::string datePart(const std::string& text);
    // A decimal text ("0.8", "1.25") in millionths, read as far as it is a number (0 when it is none).
    static int64_t millionths(const std::string& text);
};
