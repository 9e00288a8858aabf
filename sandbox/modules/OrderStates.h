#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// The states the stand-in server keeps its orders in. The records it answers carry the server's
// texts and numbers for them ("state" "0".."7", "orderstatus" 0..2); these types are read from and
// written to a record only through the functions here, and compared as types everywhere else.

// An insurance order's state, and the state of one insured person's policy ("policystatus").
enum class PolicyState { Unpaid, BeingPaid, BeingIssued, Issued, Surrendered, InForce, Cancelled, Ended };

// A trip order's state ("orderstatus"): unpaid, paid, refund asked for.
enum class TripOrderState { Unpaid, Paid, Refund };

// The kind of a wallet row, as the wallet list asks for it ("type"): payments or refunds.
enum class WalletKind { Payment, Refund };

namespace OrderStates {

std::string text(PolicyState state);
// The state as the policy check answers it, a number.
long number(PolicyState state);
std::optional<PolicyState> policyState(std::string_view text);
// The state under `key` of an insurance order or person record; none when it is missing or unknown.
std::optional<PolicyState> policyState(const nlohmann::json& record, const char* key);
void set(nlohmann::json& record, const char* key, PolicyState state);

// Whether a person's policy exists in this state: being issued, issued, in force, surrendered, ended.
bool isIssued(PolicyState state);
// Surrendered, or ended after a surrender.
bool isSurrendered(PolicyState state);

long number(TripOrderState state);
std::optional<TripOrderState> tripOrderState(long number);
// The state a request names as a text ("0".."2").
std::optional<TripOrderState> tripOrderStateOfText(std::string_view text);
// The "orderstatus" of a trip order record; none when it is missing or unknown.
std::optional<TripOrderState> tripOrderState(const nlohmann::json& record);
void set(nlohmann::json& record, TripOrderState state);

std::optional<WalletKind> walletKind(std::string_view text);

} // namespace OrderStates
