#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class SandboxServer;
class SandboxState;

// The insurance order endpoints of the older core: the signed-in user's orders by payment state page by
// page, one order's detail record, surrender, deletion and the policy check by scanned code. Sample
// orders in every state are made for the sample users from the catalogue's products; orders created by
// the order form (table "insuranceOrders") are listed too.
void registerOrderRoutes(SandboxServer& server);

// Makes the sample orders once (the payment routes look orders up before any list was asked for).
void ensureOrdersSeeded(SandboxState& state, const std::string& baseURL);
// Completes an order that the order form created into a detail record (no-op for others).
void completeOrderRecord(nlohmann::json& order, SandboxState& state);
// Rebuilds a created or changed order's holder and insured persons from its fields.
void refreshOrderRecord(nlohmann::json& order, SandboxState& state);

// Why the premium of an order does not match its plan, or an empty text when it does. The plan is the
// product's plan record ("timecosts", "agerange" as a JSON text); the persons are insured-person records
// with "birthDate"; the dates are "yyyy-MM-dd" with anything after; the premium is a yuan text.
std::string orderPremiumProblem(const nlohmann::json& plan, const std::vector<nlohmann::json>& persons,
                                const std::string& copies, const std::string& startDate, const std::string& endDate,
                                const std::string& premium);
