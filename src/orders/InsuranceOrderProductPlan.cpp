/*
 * Reads the plan an order bought, with its fee tiers, and turns it back into JSON. map is the
 * entry point: it runs the field table, where setTimecosts builds the tiers one by one through
 * tier, and then checks that a tier list which was sent was also read. Calling fieldTable().map
 * directly skips that last check.
 */
#include "orders/InsuranceOrderProductPlan.h"

using ModelMapping::Presence;
using P = InsuranceOrderProductPlan;

namespace {

// A fee tier, or nothing when one of its day bounds, its fee or its fee type is missing or not a number.
std::optional<InsuranceDetailProductCostModel> tier(const nlohmann::json& value)
{
    if (!value.is_object())
        return std::nullopt;
    // The two day bounds and the fee type are checked on the raw value, before the model is built;
    // the fee is checked on the finished model below.
    for (const char* key : {"insurancemindays", "insurancemaxdays", "feetype"}) {
        auto it = value.find(key);
        if (it == value.end() || !ModelMapping::integerOf(*it))
            return std::nullopt;
    }
    auto tier = InsuranceDetailProductCostModel::modelWithDictionary(value);
    if (!tier.insurancefee)
        return std::nullopt;
    return tier;
}

bool setTimecosts(P& plan, const nlohmann::json& value)
{
    if (!value.is_array())
        return false;
    // Tiers are gathered in a local list and moved over only when all were read, so one bad tier
    // leaves plan.timecosts unset, and map can tell from that. An empty array gives an empty list,
    // which counts as read.
    std::vector<InsuranceDetailProductCostModel> tiers;
    for (const auto& item : value) {
        auto one = tier(item);
        if (!one)
            return false;
        tiers.push_back(*one);
    }
    plan.timecosts = std::move(tiers);
    return true;
}

nlohmann::json timecostsValue(const P& plan)
{
    // No list gives null and an empty list gives [], so the two stay distinct on the way back.
    if (!plan.timecosts)
        return nullptr;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& tier : *plan.timecosts)
        list.push_back(InsuranceDetailProductCostModel::fieldTable().dictionary(tier));
    return list;
}

} // namespace

const ModelMapping::FieldTable<InsuranceOrderProductPlan>& InsuranceOrderProductPlan::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<P>()
                                  .text("declaration", &P::declaration)
                                  .text("ID", &P::ID, Presence::Optional, "id")
                                  .text("productid", &P::productid)
                                  .text("productplan", &P::productplan)
                                  .text("rationtype", &P::rationtype)
                                  .text("sort", &P::sort)
                                  .object("timecosts", setTimecosts, timecostsValue);
    return table;
}

std::optional<InsuranceOrderProductPlan> InsuranceOrderProductPlan::map(const nlohmann::json& object)
{
    auto plan = fieldTable().map(object);
    if (!plan)
        return std::nullopt;
    // A fee-tier list that is there but cannot be read fails the plan; a plan without one is read.
    auto tiers = object.find("timecosts");
    // Tells a list that failed from one that was not sent. With a good and a broken tier,
    // setTimecosts returns false, timecosts stays unset and the plan is refused; with the key
    // missing or null, the plan is kept without tiers.
    if (tiers != object.end() && !tiers->is_null() && !plan->timecosts)
        return std::nullopt;
    return plan;
}
