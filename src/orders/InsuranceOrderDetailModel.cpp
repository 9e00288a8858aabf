/*
 * Reads the JSON record of one order into an InsuranceOrderDetailModel, turns it back into JSON
 * and judges the amounts in it. modelWithJSON runs the record through fieldTable, whose object
 * fields call the set functions here to build the holder, plan and insured persons from their own
 * tables, and the value functions for the way back. amountsAreMoney is a separate check on the raw
 * record; modelWithJSON does not make it.
 */
#include "orders/InsuranceOrderDetailModel.h"

#include "common/Money.h"

using D = InsuranceOrderDetailModel;

namespace {

bool setCustomer(D& detail, const nlohmann::json& value)
{
    // Returns true even when nothing was mapped: a holder lacking a Required key counts as absent,
    // not as a field that failed.
    detail.customer = InsuranceOrderCustomer::fieldTable().map(value);
    return true;
}

bool setPlan(D& detail, const nlohmann::json& value)
{
    // Goes through InsuranceOrderProductPlan::map and not fieldTable().map, because only the
    // former turns down a plan whose fee tiers cannot be read.
    detail.productplan = InsuranceOrderProductPlan::map(value);
    return true;
}

bool setUsers(D& detail, const nlohmann::json& value)
{
    // Cleared before the type check, so a value that is no array leaves the list empty instead of
    // keeping earlier persons.
    detail.users.clear();
    if (!value.is_array())
        return false;
    // An entry that does not map is dropped, so positions here can differ from the raw array: in
    // [person, 5, person] the second person ends up at index 1, not 2.
    for (const auto& person : value)
        if (auto insured = InsuranceOrderInsured::fieldTable().map(person))
            detail.users.push_back(std::move(*insured));
    return true;
}

nlohmann::json customerValue(const D& detail)
{
    return detail.customer ? InsuranceOrderCustomer::fieldTable().dictionary(*detail.customer) : nlohmann::json();
}

nlohmann::json planValue(const D& detail)
{
    return detail.productplan ? InsuranceOrderProductPlan::fieldTable().dictionary(*detail.productplan)
                              : nlohmann::json();
}

nlohmann::json usersValue(const D& detail)
{
    // Starts as an array so that an order without persons gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& person : detail.users)
        list.push_back(InsuranceOrderInsured::fieldTable().dictionary(person));
    return list;
}

} // namespace

const ModelMapping::FieldTable<InsuranceOrderDetailModel>& InsuranceOrderDetailModel::fieldTable()
{
    // The auto matters: the chain ends in a reference to a temporary table, and auto copies it
    // into the static, where a reference would dangle.
    static const auto table = ModelMapping::FieldTable<D>()
                                  .text("buyDate", &D::buyDate)
                                  .text("count", &D::count)
                                  .object("customer", setCustomer, customerValue)
                                  .text("email", &D::email)
                                  .text("endDate", &D::endDate)
                                  .text("notice", &D::notice)
                                  .text("noticePhone", &D::noticePhone)
                                  .text("policyNo", &D::policyNo)
                                  .money("price", &D::price)
                                  .text("productId", &D::productId)
                                  .text("productName", &D::productName)
                                  .text("productclause", &D::productclause)
                                  .text("productimage", &D::productimage)
                                  .object("productplan", setPlan, planValue)
                                  .text("productspecialty", &D::productspecialty)
                                  .text("producttypeid", &D::producttypeid)
                                  .text("producttypename", &D::producttypename)
                                  .text("startDate", &D::startDate)
                                  .text("state", &D::state)
                                  .text("sales", &D::sales)
                                  .object("users", setUsers, usersValue);
    return table;
}

std::optional<InsuranceOrderDetailModel> InsuranceOrderDetailModel::modelWithJSON(const nlohmann::json& record)
{
    return fieldTable().map(record);
}

namespace {

// Serves the order and each insured person alike, as both hold their amount under "price". A
// missing or null price passes, while "-1" or "abc" fails.
bool orderDetailAmountIsMoney(const nlohmann::json& holder)
{
    if (!holder.is_object())
        return true;
    const auto it = holder.find("price");
    if (it == holder.end() || it->is_null())
        return true;
    const auto text = ModelMapping::textOf(*it);
    const auto amount = text ? Money::parse(*text) : std::nullopt;
    return amount && !amount->isNegative();
}

} // namespace

bool InsuranceOrderDetailModel::amountsAreMoney(const nlohmann::json& record)
{
    // The order's own price is checked first, then each person's; the first bad amount ends the
    // check. A "users" that is no array is passed over.
    if (!orderDetailAmountIsMoney(record))
        return false;
    if (record.is_object())
        if (const auto users = record.find("users"); users != record.end() && users->is_array())
            for (const auto& person : *users)
                if (!orderDetailAmountIsMoney(person))
                    return false;
    return true;
}

std::optional<Money> InsuranceOrderDetailModel::amount(const std::optional<Money>& price)
{
    // Zero is a valid amount and is kept; only a negative one is turned into none.
    return price && !price->isNegative() ? price : std::nullopt;
}

std::string InsuranceOrderDetailModel::amountText(const std::optional<Money>& price)
{
    const auto money = amount(price);
    return money ? money->text() : std::string();
}
