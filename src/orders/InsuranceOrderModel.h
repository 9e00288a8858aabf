#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One insurance order of the signed-in user's order list, as the server lists it. `status` comes from
// the reply key "state"; `userSelectFlag` is the list's own selection mark, never read from a reply.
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

    static const ModelMapping::FieldTable<InsuranceOrderModel>& fieldTable();
};
