#include "orderform/PlacedOrder.h"

#include "common/ModelMapping.h"
#include "common/NXText.h"

std::optional<PlacedOrder> PlacedOrder::fromReply(const nlohmann::json& order)
{
    if (!order.is_object())
        return std::nullopt;
    const nlohmann::json& number = order.value("policyNo", nlohmann::json());
    if (!number.is_string() || NXText::isBlankString(number.get<std::string>()))
        return std::nullopt;
    const auto price = Money::parseRounded(ModelMapping::textOf(order.value("price", nlohmann::json())).value_or(""));
    if (!price || price->isNegative())
        return std::nullopt;
    return PlacedOrder{number.get<std::string>(), *price};
}
