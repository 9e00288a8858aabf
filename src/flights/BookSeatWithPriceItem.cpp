/*
 * Turns the seat records of a flight reply into seat classes with fares and policies, driven by
 * field tables. mapSeatItems flattens nested lists first and then maps the flat list through the
 * seat table, which in turn uses the policy table for each seat's policies. The setters for fares
 * and policies return false on a value they cannot read. Both tables are built on first use and
 * shared by later calls.
 */
#include "flights/BookSeatWithPriceItem.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<WsPolicyData>& WsPolicyData::fieldTable()
{
    // The lambda runs once, on the first call; the language makes that initialisation thread-safe.
    static const ModelMapping::FieldTable<WsPolicyData> table = [] {
        ModelMapping::FieldTable<WsPolicyData> t;
        t.text("policyId", &WsPolicyData::policyId, Presence::Required);
        return t;
    }();
    return table;
}

namespace {

// A fare as a number or a numeric text, in cents.
bool setSeatFare(BookSeatWithPriceItem& seat, const nlohmann::json& value)
{
    // Stays empty for any type but a number or text, and the seat's fare is then left untouched.
    std::optional<Money> fare;
    if (value.is_number())
        fare = Money::fromDouble(value.get<double>());
    else if (value.is_string())
        fare = Money::parseRounded(value.get<std::string>());
    if (!fare)
        return false;
    seat.parPrice = *fare;
    return true;
}

// Depth first, so the order is kept: [[a, b], c, [[d]]] becomes a, b, c, d. Items that are not
// lists pass unchecked, null included; judging them is left to the field table.
void flattenSeatRecords(const nlohmann::json& items, nlohmann::json& into)
{
    for (const auto& item : items) {
        if (item.is_array())
            flattenSeatRecords(item, into);
        else
            into.push_back(item);
    }
}

} // namespace

const ModelMapping::FieldTable<BookSeatWithPriceItem>& BookSeatWithPriceItem::fieldTable()
{
    static const ModelMapping::FieldTable<BookSeatWithPriceItem> table = [] {
        ModelMapping::FieldTable<BookSeatWithPriceItem> t;
        t.text("seatCode", &BookSeatWithPriceItem::seatCode, Presence::Required)
            .text("seatStatus", &BookSeatWithPriceItem::seatStatus, Presence::Required)
            .text("discount", &BookSeatWithPriceItem::discount, Presence::Required)
            .object(
                "parPrice", setSeatFare,
                [](const BookSeatWithPriceItem& seat) { return nlohmann::json(seat.parPrice.shortText()); },
                Presence::Required)
            .text("seatMsg", &BookSeatWithPriceItem::seatMsg, Presence::Required)
            .text("seatType", &BookSeatWithPriceItem::seatType, Presence::Required)
            .object(
                "policyData",
                [](BookSeatWithPriceItem& seat, const nlohmann::json& value) {
                    auto policies = WsPolicyData::fieldTable().mapList(value);
                    if (!policies)
                        return false;
                    seat.policyData = std::move(*policies);
                    return true;
                },
                [](const BookSeatWithPriceItem& seat) {
                    nlohmann::json list = nlohmann::json::array();
                    for (const auto& policy : seat.policyData)
                        list.push_back(WsPolicyData::fieldTable().dictionary(policy));
                    return list;
                },
                Presence::Required);
        return t;
    }();
    return table;
}

std::optional<std::vector<BookSeatWithPriceItem>> BookSeatWithPriceItem::mapSeatItems(const nlohmann::json& items)
{
    if (!items.is_array())
        return std::nullopt;
    // Starts as an array because a default json is null, and an empty input would otherwise be
    // passed on as null.
    nlohmann::json flat = nlohmann::json::array();
    flattenSeatRecords(items, flat);
    return fieldTable().mapList(flat);
}
