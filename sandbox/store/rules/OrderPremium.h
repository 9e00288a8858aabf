#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The premium rules. Why the premium of an order
// does not match its plan, or an empty text when it does. The plan is the product's plan record
// ("timecosts", "agerange" as a JSON text); the persons are insured-person records with "birthDate"
// (for an identity card number in "docNo", whatever its "docType", the birth date it holds);
// the dates are exactly "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; copies a positive whole number (empty
// for one); the premium is a yuan text.
std::string orderPremiumProblem(const nlohmann::json& plan, const std::vector<nlohmann::json>& persons,
                                const std::string& copies, const std::string& startDate, const std::string& endDate,
                                const std::string& premium);

// Each person's own premium in cents, in the persons' order, or why the plan does not price them
// (the texts of orderPremiumProblem): each person's exact premium rounded to the cent, the first
// person taking the cent by which those differ from the order's premium rounded once.
std::variant<std::vector<int64_t>, std::string> personPremiums(const nlohmann::json& plan,
                                                               const std::vector<nlohmann::json>& persons,
                                                               const std::string& copies, const std::string& startDate,
                                                               const std::string& endDate);

// Whether an order's date is exactly "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss".
bool isOrderDateText(const std::string& text);
