/*
 * Maps the goods objects of a reply through one field table and flattens the lists around them.
 * The walk is depth first, so the goods keep the order in which the reply holds them.
 */
#include "rewards/IntegralModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<IntegralModel>& IntegralModel::fieldTable()
{
    // Built on the first call and shared by later ones; C++ guarantees a single initialisation
    // even when threads race for it.
    static const auto table = ModelMapping::FieldTable<IntegralModel>()
                                  .integer("stock", &IntegralModel::stock)
                                  .text("goodsid", &IntegralModel::goodsid, Presence::Optional, "id")
                                  .integer("isshelves", &IntegralModel::isshelves)
                                  .text("goodspicture", &IntegralModel::goodspicture)
                                  .text("goodsname", &IntegralModel::goodsname)
                                  .integer("consumptionintegral", &IntegralModel::consumptionintegral);
    return table;
}

namespace {

void collectGoods(const nlohmann::json& value, std::vector<IntegralModel>& goods, int depth)
{
    // Nesting deeper than this is no goods list; the body reader already bounds it further.
    if (depth > 64)
        return;
    // [a, [b, c]] gives a, b, c. An object that fails to map is skipped and its neighbours stay.
    if (value.is_object()) {
        if (auto one = IntegralModel::fieldTable().map(value))
            goods.push_back(std::move(*one));
        return;
    }
    if (value.is_array())
        for (const auto& item : value)
            collectGoods(item, goods, depth + 1);
}

} // namespace

std::vector<IntegralModel> IntegralModel::goodsOfPayload(const nlohmann::json& msg)
{
    std::vector<IntegralModel> goods;
    collectGoods(msg, goods, 0);
    return goods;
}
