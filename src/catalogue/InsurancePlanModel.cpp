/*
 * Reads one insurance plan from JSON by a static field table, with the nested fee tiers read by
 * InsuranceProductCostModel's own table.
 */
#include "catalogue/InsurancePlanModel.h"

#include "catalogue/MapperKeys.h"

const ModelMapping::FieldTable<InsurancePlanModel>& InsurancePlanModel::fieldTable()
{
    using M = InsurancePlanModel;
    static const auto table = [] {
        ModelMapping::FieldTable<M> fields;
        fields.text("agerange", &M::agerange)
            .text("declaration", &M::declaration)
            .text("ID", &M::ID, ModelMapping::Presence::Optional, "id")
            .text("productid", &M::productid)
            .text("rationtype", &M::rationtype)
            .integer("sort", &M::sort)
            .text("productplan", &M::productplan);
        // One tier that cannot be built makes the whole list fail, so `timecosts` then stays unset
        // instead of holding a partial list; callers must check the optional before walking it.
        return mapperList(fields, "timecosts", &M::timecosts);
    }();
    return table;
}

bool InsurancePlanModel::propertyIsIgnored(const std::string& propertyName)
{
    return propertyName == "userSelectFlag";
}

std::optional<InsurancePlanModel> InsurancePlanModel::modelWithDictionary(const nlohmann::json& dictionary)
{
    return fieldTable().map(dictionary);
}
