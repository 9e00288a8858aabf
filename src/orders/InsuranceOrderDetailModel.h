#pragma once

#include "common/Money.h"
#include "orders/InsuranceOrderCustomer.h"
#include "orders/InsuranceOrderInsured.h"
#include "orders/InsuranceOrderProductPlan.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The detail of one insurance order as "/policy/policyDetial" returns it. A holder or plan that breaks
// its own rules is left out; the screens read everything else from the raw record.
class InsuranceOrderDetailModel {
public:
    using Text = std::optional<std::string>;

    Text buyDate;
    Text count; // the copies bought
    std::optional<InsuranceOrderCustomer> customer;
    Text email;
    Text endDate;
    Text notice;
    Text noticePhone;
    Text policyNo;
    std::optional<Money> price; // none when the record has none
    Text productId;
    Text productName;
    Text productclause;
    Text productimage;
    std::optional<InsuranceOrderProductPlan> productplan;
    Text productspecialty;
    Text producttypeid; // "2": an individual policy, whose detail opens per person
    Text producttypename;
    Text startDate;
    Text state;
    Text sales;
    std::vector<InsuranceOrderInsured> users;

    // Nothing when the record is not a JSON object.
    static std::optional<InsuranceOrderDetailModel> modelWithJSON(const nlohmann::json& record);
    static const ModelMapping::FieldTable<InsuranceOrderDetailModel>& fieldTable();

    // Whether the record's amounts (its "price" and each insured person's) are money where present:
    // a negative or malformed amount makes the record a bad reply, never a price shown.
    static bool amountsAreMoney(const nlohmann::json& record);
    // An amount as shown: two places; empty when there is none or it is negative.
    static std::string amountText(const std::optional<Money>& price);
    // The amount itself; none when there is none or it is negative.
    static std::optional<Money> amount(const std::optional<Money>& price);
};
