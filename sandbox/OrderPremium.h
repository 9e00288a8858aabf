#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The premium rules. Why the premium of an order
// does not match its plan, or an empty text when it does. The plan is the product's plan record
// ("timecosts", "agerange" as a JSON text); the persons are insured-person records with "birthDate"
// (for an identity card, docType "01", the birth date its "docNo" holds);
// the dates are exactly "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; copies a positive whole number (empty
// for one); the premium is a yuan text.
std::string orderPremiumProblem(const nlohmann::json& plan, const std::vector<nlohmann::json>& persons,
                                const std::string& copies, const std::string& startDate, const std::string& endDate,
                                const std::string& premium);

// Whether an order's date is exactly "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss".
bool isOrderDateText(const std::string& text);
