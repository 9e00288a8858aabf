#pragma once

#include "common/Money.h"
#include "flights/AirGuaranteeModel.h"

#include "usercenter/CommonVisitorInfoModel.h"

#include <optional>
#include <string>
#include <vector>

// What the person has put into a new ticket order: passengers in the order chosen, the contact
// number (none until the field first handed one over), the mailing choice and address, and the
// add-ons with their marks.
struct TicketOrderValues {
    std::vector<CommonVisitorInfoModel> passengers = {};
    std::optional<std::string> phone = {};
    bool receipt = false;
    std::string address = {};
    std::vector<AirGuaranteeModel> guarantees = {};
};

// The fares of a new booking, each a whole number of yuan (fractions dropped), worked out once from
// the flight and the chosen seat.
struct TicketFares {
    Money adultFare = {};
    Money adultTax = {};
    std::optional<Money> childFare = {}; // none: the cabin has no full fare to halve
    Money childTax = {};
    bool childrenAllowed = false; // a full-fare seat with a child fare
};
