/*
 * Maps one age rule between JSON and InsuranceDetailPlanRuleModel through a field table shared by
 * its setters and its factory. The fields are all kept as optional text, ages and ratio too, so
 * code that needs a number has to convert it, and a field that was not sent can be told from one
 * sent as "0".
 */
#include "catalogue/InsuranceDetailPlanRuleModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<InsuranceDetailPlanRuleModel>& InsuranceDetailPlanRuleModel::fieldTable()
{
    static const auto table = ModelMapping::FieldTable<InsuranceDetailPlanRuleModel>()
                                  .text("minAge", &InsuranceDetailPlanRuleModel::minAge)
                                  .text("minAgeUnitd", &InsuranceDetailPlanRuleModel::minAgeUnitd)
                                  .text("minAgeIncluded", &InsuranceDetailPlanRuleModel::minAgeIncluded)
                                  .text("maxAge", &InsuranceDetailPlanRuleModel::maxAge)
                                  .text("maxAgeUnit", &InsuranceDetailPlanRuleModel::maxAgeUnit)
                                  .text("maxAgeIncluded", &InsuranceDetailPlanRuleModel::maxAgeIncluded)
                                  .text("ratio", &InsuranceDetailPlanRuleModel::ratio)
                                  .text("purchaseAmount", &InsuranceDetailPlanRuleModel::purchaseAmount)
                                  .text("periodType", &InsuranceDetailPlanRuleModel::periodType);
    return table;
}

void InsuranceDetailPlanRuleModel::setValue(const nlohmann::json& value, const std::string& key)
{
    // Wraps the pair as a one-key object, so "minAge" with 18 is read as {"minAge": 18} by the
    // same table as a whole dictionary.
    fieldTable().fill(*this, nlohmann::json{{key, value}});
}

void InsuranceDetailPlanRuleModel::setValuesForKeysWithDictionary(const nlohmann::json& dictionary)
{
    fieldTable().fill(*this, dictionary);
}

InsuranceDetailPlanRuleModel InsuranceDetailPlanRuleModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().filled(dictionary);
}
