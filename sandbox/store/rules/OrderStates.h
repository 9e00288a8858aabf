#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// The states the stand-in server keeps its orders in. The records it answers carry the server's
// texts and numbers for them ("state" "0".."7", "orderstatus" 0..2); these types are read from and
// written to a record only through the functions here, and compared as types everywhere else.

// An insurance order's state, and the state of one insured person's policy ("policystatus"), in the
// order of their texts "0".."7": unpaid; being issued; issued, its cover not yet started (the only
// state that may be surrendered); in force, its cover started; surrendered; ended, its cover over;
// cancelled while being issued; ended after a surrender. The clock moves issued policies on by their
// dates (onDay).
enum class PolicyState { Unpaid, BeingIssued, Issued, InForce, Surrendered, Ended, Cancelled, EndedAfterSurrender };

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

// Whether a person's policy exists in this state: issued, in force, surrendered, ended.
bool isIssued(PolicyState state);

// The state a policy in `state` whose cover runs from `startDate` to `endDate` (both "yyyy-MM-dd", the
// end day covered) is in on `today`: an issued one is in force from its start day, and one issued or
// in force has ended after its end day. Other states, and policies without both dates, stay; a state
// never moves back.
PolicyState onDay(PolicyState state, const std::string& startDate, const std::string& endDate,
                  const std::string& today);

// Why a policy or order in this state cannot be surrendered ("已生效不能退保" in force, "已终保不能退保"
// ended, a general text for other states); nothing for an issued one.
std::optional<std::string> surrenderRefusal(PolicyState state);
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
