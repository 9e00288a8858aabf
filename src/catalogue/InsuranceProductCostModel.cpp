/*
 * Reads one fee tier from JSON through a static field table that modelWithDictionary consults on
 * each call; it is the innermost record of the product, plan and tier nesting.
 */
#include "catalogue/InsuranceProductCostModel.h"

#include "catalogue/MapperKeys.h"

const ModelMapping::FieldTable<InsuranceProductCostModel>& InsuranceProductCostModel::fieldTable()
{
    using M = InsuranceProductCostModel;
    // The day bounds and the fee type are plain integers that start at 0, so a 0 that was sent
    // looks the same as a value never set; only the fee can show that it is absent.
    static const auto table = ModelMapping::FieldTable<M>()
                                  .text("ID", &M::ID, ModelMapping::Presence::Optional, "id")
                                  .text("productplan", &M::productplan)
                                  .integer("insurancemindays", &M::insurancemindays)
                                  .integer("insurancemaxdays", &M::insurancemaxdays)
                                  .money("insurancefee", &M::insurancefee)
                                  .integer("feetype", &M::feetype);
    return table;
}

bool InsuranceProductCostModel::propertyIsIgnored(const std::string& propertyName)
{
    return propertyName == "userSelectFlag";
}

std::optional<InsuranceProductCostModel>
InsuranceProductCostModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().map(dictionary);
}
