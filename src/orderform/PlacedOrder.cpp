/*
 * Reads a created order out of a server reply in two strengths: the number alone, or number and
 * price together.
 */
#include "orderform/PlacedOrder.h"

#include "common/ModelMapping.h"
#include "common/NXText.h"

std::optional<std::string> PlacedOrder::numberOfReply(const nlohmann::json& order)
{
    // `value` throws on anything but an object, so this test comes first; `fromReply` relies on it
    // as well.
    if (!order.is_object())
        return std::nullopt;
    const nlohmann::json& number = order.value("policyNo", nlohmann::json());
    if (!number.is_string() || NXText::isBlankString(number.get<std::string>()))
        return std::nullopt;
    return number.get<std::string>();
}

std::optional<PlacedOrder> PlacedOrder::fromReply(const nlohmann::json& order)
{
    auto number = numberOfReply(order);
    if (!number)
        return std::nullopt;
    const auto price = Money::parseRounded(ModelMapping::textOf(order.value("price", nlohmann::json())).value_or(""));
    // A price of zero is accepted; a negative one is refused like an unreadable one.
    if (!price || price->isNegative())
        return std::nullopt;
    return PlacedOrder{std::move(*number), *price};
}
