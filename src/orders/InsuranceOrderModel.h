#pragma once

#include "common/ModelMapping.h"
#include "common/Money.h"
#include "orders/InsuranceOrderStatus.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One insurance order of the signed-in user's order list, as the server lists it. `status` comes from
// the reply key "state"; `userSelectFlag` is the list's own selection mark, never read from a reply.
// "price" is the server's amount text; an order whose amount money cannot be (not a decimal with at
// most two places, negative, beyond the limit) does not map: the list takes it as a bad reply.
class InsuranceOrderModel {
public:
    using Text = std::optional<std::string>;

    Text policyNo;
    Text epolicyno;
    Text productName;
    Text price;
    Text status;
    nlohmann::json users;
    Text productspecialty;
    Text producttypename;
    Text productimage;
    Text startDate;
    Text endDate;
    Text buyDate;
    Text productId;
    nlohmann::json productclause;
    nlohmann::json notice;
    nlohmann::json noticePhone;
    nlohmann::json email;
    nlohmann::json productplan;
    nlohmann::json customer;
    nlohmann::json usersCount;
    nlohmann::json reserved1;
    Text reserved4;
    Text sales;
    Text count;
    Text epolicyurl;
    bool userSelectFlag = false;
    Money amount; // the amount "price" names

    std::optional<InsuranceOrderState> state() const
    {
        return status ? InsuranceOrderStatus::fromServerText(*status) : std::nullopt;
    }
    bool isIndividualProduct() const { return producttypename == "个险"; }
    bool isGroupProduct() const { return producttypename == "团险"; }

    static const ModelMapping::FieldTable<InsuranceOrderModel>& fieldTable();
};
