#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The premium rules. Why the premium of an order
// does not match its plan, or an empty text when it does. The plan is the product's plan record
// ("timecosts", "agerange" as a JSON text); the persons are insured-person records with "birthDate";
// the dates are "yyyy-MM-dd" with anything after; the premium is a yuan text.
std::string orderPremiumProblem(const nlohmann::json& plan, const std::vector<nlohmann::json>& persons,
                                const std::string& copies, const std::string& startDate, const std::string& endDate,
                                const std::string& premium);
