/*
 * Maps one fee tier between JSON and InsuranceDetailProductCostModel through a shared field table.
 * The day bounds and feetype are plain integers that start at 0, so a bound that was not sent
 * looks like a bound of 0, while insurancefee is optional and keeps absent apart from zero.
 */
#include "catalogue/InsuranceDetailProductCostModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<InsuranceDetailProductCostModel>& InsuranceDetailProductCostModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<InsuranceDetailProductCostModel>()
                                  .text("ID", &InsuranceDetailProductCostModel::ID, Presence::Optional, "id")
                                  .text("productplan", &InsuranceDetailProductCostModel::productplan)
                                  .integer("insurancemindays", &InsuranceDetailProductCostModel::insurancemindays)
                                  .integer("insurancemaxdays", &InsuranceDetailProductCostModel::insurancemaxdays)
                                  .money("insurancefee", &InsuranceDetailProductCostModel::insurancefee)
                                  .integer("feetype", &InsuranceDetailProductCostModel::feetype);
    return table;
}

void InsuranceDetailProductCostModel::setValue(const nlohmann::json& value, const std::string& key)
{
    // One pair becomes a one-key object: "insurancemindays" with 8 is filled in as
    // {"insurancemindays": 8}.
    fieldTable().fill(*this, nlohmann::json{{key, value}});
}

void InsuranceDetailProductCostModel::setValuesForKeysWithDictionary(const nlohmann::json& dictionary)
{
    fieldTable().fill(*this, dictionary);
}

InsuranceDetailProductCostModel InsuranceDetailProductCostModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().filled(dictionary);
}
