/*
 * Converts order, trip and wallet states between enums and the values records or requests carry,
 * and decides what a policy state permits. Enumerator order is the stored value: policy states
 * index a table of texts, trip states are cast to and from numbers. A value outside the range
 * reads as none, which callers must handle.
 */
#include "OrderStates.h"

#include "SandboxText.h"

#include <array>

namespace OrderStates {

namespace {

// The server's text of each insurance order state, in the enum's order.
constexpr std::array<std::string_view, 8> kInsuranceTexts = {"0", "1", "2", "3", "4", "5", "6", "7"};

} // namespace

std::string text(PolicyState state)
{
    // The enum value indexes the table directly, so an enumerator added without its text would
    // read past the end.
    return std::string(kInsuranceTexts[static_cast<size_t>(state)]);
}

long number(PolicyState state)
{
    return std::stol(text(state));
}

std::optional<PolicyState> policyState(std::string_view text)
{
    for (size_t i = 0; i < kInsuranceTexts.size(); ++i)
        if (kInsuranceTexts[i] == text)
            return static_cast<PolicyState>(i);
    return std::nullopt;
}

std::optional<PolicyState> policyState(const nlohmann::json& record, const char* key)
{
    return policyState(sandboxText(record, key));
}

void set(nlohmann::json& record, const char* key, PolicyState state)
{
    record[key] = text(state);
}

bool isIssued(PolicyState state)
{
    return state != PolicyState::Unpaid && state != PolicyState::BeingIssued && state != PolicyState::Cancelled;
}

// The end is tested before the start, so an issued policy covering the 1st to the 3rd becomes
// Ended on the 4th, not InForce. today must be just the ten date characters: anything longer would
// make the end day itself compare as past.
PolicyState onDay(PolicyState state, const std::string& startDate, const std::string& endDate, const std::string& today)
{
    if ((state != PolicyState::Issued && state != PolicyState::InForce) || startDate.size() < 10 || endDate.size() < 10)
        return state;
    // "yyyy-MM-dd" texts order as their days.
    if (endDate.compare(0, 10, today) < 0)
        return PolicyState::Ended;
    if (startDate.compare(0, 10, today) <= 0)
        return PolicyState::InForce;
    return state;
}

std::optional<std::string> surrenderRefusal(PolicyState state)
{
    switch (state) {
    case PolicyState::Issued:
        return std::nullopt;
    case PolicyState::InForce:
        return "已生效不能退保";
    case PolicyState::Ended:
        return "已终保不能退保";
    default:
        return "该订单当前状态不可退保";
    }
}

bool isSurrendered(PolicyState state)
{
    return state == PolicyState::Surrendered || state == PolicyState::EndedAfterSurrender;
}

long number(TripOrderState state)
{
    return static_cast<long>(state);
}

std::optional<TripOrderState> tripOrderState(long number)
{
    if (number < 0 || number > static_cast<long>(TripOrderState::Refund))
        return std::nullopt;
    return static_cast<TripOrderState>(number);
}

std::optional<TripOrderState> tripOrderStateOfText(std::string_view text)
{
    // One digit only, so "01" is refused here, while "7" passes and is refused by the range check
    // in tripOrderState.
    if (text.size() != 1 || text[0] < '0' || text[0] > '9')
        return std::nullopt;
    return tripOrderState(text[0] - '0');
}

std::optional<TripOrderState> tripOrderState(const nlohmann::json& record)
{
    const nlohmann::json& value = sandboxField(record, "orderstatus");
    // A missing field has to stop here: sandboxWholeNumber turns null into 0, which would read as
    // Unpaid.
    if (value.is_null())
        return std::nullopt;
    return tripOrderState(static_cast<long>(sandboxWholeNumber(value)));
}

void set(nlohmann::json& record, TripOrderState state)
{
    record["orderstatus"] = number(state);
}

std::optional<WalletKind> walletKind(std::string_view text)
{
    if (text == "0")
        return WalletKind::Payment;
    if (text == "1")
        return WalletKind::Refund;
    return std::nullopt;
}

} // namespace OrderStates
